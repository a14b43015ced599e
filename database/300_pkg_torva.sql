-- Package PKG_TORVA: the session's current company and the user's restrictions.
SET ROLE :"owner";
CREATE SCHEMA pkg_torva;
GRANT USAGE ON SCHEMA pkg_torva TO torva_user;

-- Makes the company the session works for.
CREATE FUNCTION pkg_torva.set_empresa(p_codigo_empresa double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('pkg_torva.empresa', coalesce(p_codigo_empresa::numeric::text, ''), false);
END $$;

-- The session's current company; NULL until one is set.
CREATE FUNCTION pkg_torva.get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('pkg_torva.empresa', true), '')::numeric
$$;

-- The session user's restrictions (1 = forbidden); NULL for a user without restrictions.
CREATE FUNCTION pkg_torva.get_no_insert() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT r.no_insert FROM torva.restricao_usuario r WHERE r.usuario = session_user
$$;
CREATE FUNCTION pkg_torva.get_no_update() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT r.no_update FROM torva.restricao_usuario r WHERE r.usuario = session_user
$$;
CREATE FUNCTION pkg_torva.get_no_delete() RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT r.no_delete FROM torva.restricao_usuario r WHERE r.usuario = session_user
$$;
