-- The statistics package package_zhcx. The hospital's database provides it; this stand-in keeps
-- what the statistics views and procedures read back: values set for the session. Oracle keeps
-- package variables per session; here they are session settings, which are transactional, so
-- the caller commits right after a setter.
--
-- set_var: the session tag of the workstation (set when the main window is shown and after
-- every reconnection); setflag: the key of a statistics run followed by the session tag;
-- setddbh: the parameter row of the drug-store and pharmacy stock reports.
CREATE SCHEMA package_zhcx;
REVOKE ALL ON SCHEMA package_zhcx FROM PUBLIC;

CREATE FUNCTION package_zhcx.set_var(p_value text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('package_zhcx.var', coalesce(p_value, ''), false);
END $$;

CREATE FUNCTION package_zhcx.setflag(p_value text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('package_zhcx.flag', coalesce(p_value, ''), false);
END $$;

CREATE FUNCTION package_zhcx.setddbh(p_value text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('package_zhcx.ddbh', coalesce(p_value, ''), false);
END $$;

-- Null until the setter ran in this session (a setting rolled back reads as empty).
CREATE FUNCTION package_zhcx.get_var() RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN nullif(current_setting('package_zhcx.var', true), '');
END $$;

CREATE FUNCTION package_zhcx.getflag() RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN nullif(current_setting('package_zhcx.flag', true), '');
END $$;

CREATE FUNCTION package_zhcx.getddbh() RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN nullif(current_setting('package_zhcx.ddbh', true), '');
END $$;

-- Only the schema user runs them (the owner role's default privileges grant it EXECUTE, and
-- the schema USAGE); the first-login account gets nothing.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA package_zhcx FROM PUBLIC;
