-- Schema TORVA_ACAD: school enrolments, their grades and courses (a payable title of academic
-- origin names an enrolment in its document).
SET ROLE :"owner";

CREATE TABLE torva_acad.curso (
  id_curso       numeric PRIMARY KEY,
  codigo_empresa numeric NOT NULL,
  descricao      varchar(100)
);
CREATE TABLE torva_acad.serie (
  id_serie  numeric PRIMARY KEY,
  id_curso  numeric NOT NULL REFERENCES torva_acad.curso,
  descricao varchar(100)
);
CREATE TABLE torva_acad.matricula (
  id_matricula           numeric PRIMARY KEY,
  id_serie               numeric NOT NULL REFERENCES torva_acad.serie,
  id_pessoa_contratante  numeric
);

GRANT SELECT ON torva_acad.curso, torva_acad.serie, torva_acad.matricula TO torva_user;
