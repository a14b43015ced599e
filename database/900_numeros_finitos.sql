-- The plant's database keeps numbers that are finite: its server's numbers hold neither NaN nor
-- infinity, so no numeric column of the plant's schemas takes one here either. Every numeric or
-- floating column of a table of the schemas the owner holds gets a check, whatever file made the
-- table (this file runs after every table of the installation exists).
DO $$
DECLARE
  t record;
BEGIN
  FOR t IN
    SELECT c.oid::regclass AS tabela,
           string_agg(format('ADD CONSTRAINT %I CHECK (%I NOT IN (''NaN'', ''Infinity'', ''-Infinity''))',
                             left(a.attname, 55) || '_finito', a.attname), ', ' ORDER BY a.attnum) AS checks
      FROM pg_catalog.pg_class c
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
      JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
     WHERE c.relkind IN ('r', 'p')
       AND n.nspowner = (SELECT n2.nspowner FROM pg_catalog.pg_namespace n2 WHERE n2.nspname = 'torva')
       AND pg_catalog.format_type(a.atttypid, NULL) IN ('numeric', 'double precision', 'real')
     GROUP BY c.oid
  LOOP
    EXECUTE format('ALTER TABLE %s %s', t.tabela, t.checks);
  END LOOP;
END $$;
