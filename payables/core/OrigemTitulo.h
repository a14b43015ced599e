#pragma once
// The origin of a payable title: unlinking its entry invoices when it leaves the invoice origins.
#include <QtGlobal>

namespace cg {
class Questions;
}

// Asks "As notas relacionadas ao título serão excluidas!" / "Confirma a exclusão?"; on Yes clears
// the title's invoice and deletes its invoice due dates, both in one transaction (an error writes
// neither and goes on to the caller). False when the user said No.
bool DesvinculaNotasEntrada(qint64 chave, cg::Questions& perguntas);
