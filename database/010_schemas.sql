-- The ERP's schemas, owned by the owner role and open to the library's database role. Names are
-- unquoted, so the library's upper-case SQL (TORVA.CONFIG_TORVA) finds them as PostgreSQL folds it.
CREATE SCHEMA torva AUTHORIZATION :"owner";
CREATE SCHEMA torva_pec AUTHORIZATION :"owner";
CREATE SCHEMA torva_fin AUTHORIZATION :"owner";
CREATE SCHEMA torva_mat AUTHORIZATION :"owner";
CREATE SCHEMA torva_ven AUTHORIZATION :"owner";
CREATE SCHEMA torva_fis AUTHORIZATION :"owner";
CREATE SCHEMA torva_ger AUTHORIZATION :"owner";
CREATE SCHEMA torva_rh AUTHORIZATION :"owner";
CREATE SCHEMA torva_pcp AUTHORIZATION :"owner";
CREATE SCHEMA torva_nfe AUTHORIZATION :"owner";
CREATE SCHEMA torva_acad AUTHORIZATION :"owner";
DO $$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['torva','torva_pec','torva_fin','torva_mat','torva_ven','torva_fis',
                           'torva_ger','torva_rh','torva_pcp','torva_nfe','torva_acad'] LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO torva_user', s);
  END LOOP;
END $$;
