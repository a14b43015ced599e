#pragma once
// The statements of the lot's two slaughter-slip reports printed on paper: layout M (carcasses of a
// lot with per-species classification, typification and quality summaries, the animals' value and
// the condemned) and layout H (the carcasses of one lot, or of an order's chosen lots, with their
// band numbers and two summaries). Arrobas are kilograms / 15 truncated to 4 decimals and rounded
// to 3; the price lines counted are those of the order's weight type ('M' dead, 'V' live).
#include <QStringList>

// ---- Layout M ------------------------------------------------------------------------------------

// :ID_LOTE_ABATE: one row per carcass numbered in weighing order (NUMERO_CARCACA), with the lot
// and order data, the halves and their arrobas, the first and last carcass ids and the totals of
// the lot and of the row's species.
QStringList SqlLayoutM();
// :lote_abate, :primeira_cabeca, :ultima_cabeca: per species the weight, heads, mean kg, arrobas
// and mean arrobas of the carcasses between the two ids, each sanitary-slaughter animal of the lot
// counted with its species' mean weight.
QStringList SqlTotalGeralLayoutM();
// :lote_abate, :especie: price lines by classification (not rendering typifications) with their
// unit price, ordered by the band's initial weight, and the species' heads.
QStringList SqlClassificacaoLayoutM();
// :lote_abate, :especie, :primeira_cabeca, :ultima_cabeca: heads by typification or quality, each
// half 0.5 head under its own, sanitary-slaughter animals 1 head each.
QStringList SqlTipificacaoLayoutM();
QStringList SqlQualidadeLayoutM();
// :lote_abate: heads, weight and arrobas of the lot's price lines.
QStringList SqlTotalGeralClassiLayoutM();
// :lote_abate: per species the value of the arrobas at the lines' unit prices, and their sum.
QStringList SqlAnimaisDetalheLayoutM();
// :lote_abate: carcasses of rendering typifications by band and typification, with the totals.
QStringList SqlCondenadosLayoutM();

// ---- Layout H ------------------------------------------------------------------------------------

// The carcasses of the slip's lots: the lot :id_lote_abate, or (with :id_lote_abate 0) the lots of
// the order :id_ordem_compra_gado listed under key 1 of CLAUSULA_IN. Numbered per lot, species in
// the plant's order, with the establishment's name, the raiser and property, the two band numbers
// ("0000"), the printing user and :data_impressao, and the sums over every listed carcass.
QStringList SqlRomaneioAbate();
// The same lots summarized by species, band, typification and quality; and by species with the
// mean weight and the totals.
QStringList SqlResumoRomaneioAbate();
QStringList SqlResumoRomaneioAbate2();
