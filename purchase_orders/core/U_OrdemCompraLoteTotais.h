#pragma once
// The totals of a slaughter lot shown under its price lines: the gross value of the lines of the
// order's weight type, the heads paid, the funrural, the raiser's bonus programme percentages and
// values, and the net value.
#include <QStringList>

// Q_TotalLAPreco (:id_lote_abate, :id_ordem_compra_gado, :codigo_empresa, :aliquota_funrural,
// :programa_bonus, :participa_programa_bonus, :propriedade_habilitado_ue): one row with
// total_geral, total_cabecas, valor_funrural, percentual_fidelidade, percentual_ue,
// percentual_qualidade, bonus_fidelidade, bonus_ue, bonus_qualidade and valor_liquido.
// Each line's gross is net weight × unit price (÷ 15 for the purchase unit "@") and its funrural
// round(gross × rate / 100, 4), none for a funrural-free order; lines sum per invoice species with
// the gross rounded to 4 decimals. The bonuses count only in the programme with the order taking
// part (EU only for an enabled property): round((total − funrural) × % / 100, 2).
QStringList SqlTotalLAPreco();
