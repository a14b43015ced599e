#pragma once
// The statements that write the title record's cached rows: insert, modify (by the old key) and
// delete. Dates are stored without time; empty amounts as 0 and an empty bank number as ".".
// The modify statement writes OBSERVACAO only when the record's text differs from the text read,
// so an observation longer than the record shows is never cut by saving another field.
#include <QString>

QString SqlInsereTitulo();
QString SqlAlteraTitulo();
QString SqlExcluiTitulo();
