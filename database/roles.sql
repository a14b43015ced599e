-- Cluster-wide roles: the database role the library enables and the login roles of the demo and
-- the tests. Passwords come from the cluster's generated credentials, never from this file.
CREATE ROLE torva_user NOLOGIN PASSWORD :'role_password';
CREATE ROLE :"owner" LOGIN PASSWORD :'owner_password' CREATEROLE;
CREATE ROLE :"buyer" LOGIN PASSWORD :'buyer_password';
CREATE ROLE :"approver" LOGIN PASSWORD :'approver_password';
GRANT torva_user TO :"owner", :"buyer", :"approver";
-- Oracle's functions come from orafce's schema; every session finds them without a prefix.
ALTER ROLE :"owner" SET search_path = "$user", public, oracle, pg_catalog;
ALTER ROLE :"buyer" SET search_path = "$user", public, oracle, pg_catalog;
ALTER ROLE :"approver" SET search_path = "$user", public, oracle, pg_catalog;
-- Dates typed as text read day first (dd/mm/yyyy), as the ERP's sessions read them; dates come
-- back in ISO form.
ALTER ROLE :"owner" SET datestyle = 'ISO, DMY';
ALTER ROLE :"buyer" SET datestyle = 'ISO, DMY';
ALTER ROLE :"approver" SET datestyle = 'ISO, DMY';
