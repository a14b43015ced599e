#pragma once
// The divergent net weights of a purchase order's live-weight price lines, checked and rewritten
// when the record window closes. A line diverges when its net weight differs from the live-weight
// rule of the price grid:
//   (PESO − PESO × NVL(DESCONTO, 0) / 100) × PERCENTUAL_APROVEITAMENTO / 100 − NVL(DESCONTO_PESO, 0)
// The check and the rewrite use that one expression. Lines without a yield, carcass-weight lines
// (TIPO_PESO 'M') and lines of lots released for invoicing (either release date) are left alone.
#include "platform/core/Questions.h"

struct PesosDivergentes {
    int linhas = 0; // lines that diverge (before the question) or were rewritten (after Yes)
    int lotes = 0;  // lots holding them
};

// The divergent lines of the order, counted.
PesosDivergentes ContaPesosDivergentes(qint64 idOrdem);

// When lines diverge: the question "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de
// Entrada. Deseja Atualizar?"; on Yes every divergent line of every lot of the order gets the
// rule's net weight and QUANTIDADE_ACERTO := QUANTIDADE, in one transaction. Gives what was
// rewritten (nothing on No or when nothing diverges).
PesosDivergentes AtualizaPesosDivergentes(qint64 idOrdem, cg::Questions& perguntas);
