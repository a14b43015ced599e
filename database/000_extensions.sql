-- Oracle functions (NVL, DECODE, TRUNC, ADD_MONTHS, dual ...) and the search path that finds them.
CREATE EXTENSION IF NOT EXISTS orafce;
SELECT format('ALTER DATABASE %I SET search_path = "$user", public, oracle, pg_catalog', current_database()) \gexec
SET search_path = "$user", public, oracle, pg_catalog;
