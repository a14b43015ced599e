-- Oracle functions (NVL, DECODE, TRUNC, ADD_MONTHS, dual ...) and the search path that finds them.
CREATE EXTENSION IF NOT EXISTS orafce;
SELECT format('ALTER DATABASE %I SET search_path = "$user", public, oracle, pg_catalog', current_database()) \gexec
SET search_path = "$user", public, oracle, pg_catalog;

-- DECODE over numbers of mixed types. A float bound from the library travels as bigint (integral)
-- or numeric, so "DECODE(NVL(:x, 0), 0, <numeric>, :x)" compares a bigint or numeric with an
-- integer literal and returns one of two number types; the extension's forms want one type for
-- key and search. This form takes the common type of all four. Being polymorphic it never wins
-- over an extension form that already fits, so calls that ran before resolve as they did.
-- NULL matches NULL, as on the ERP's server.
CREATE FUNCTION public.decode(expr anycompatible, search anycompatible, result anycompatible,
                              otherwise anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN expr = search OR (expr IS NULL AND search IS NULL) THEN result ELSE otherwise END
$$;
