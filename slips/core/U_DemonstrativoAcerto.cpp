/*
 * Prepares the data of a purchase order's settlement statement. The order's parameters supply a
 * layout letter, which together with the contract flag selects one main query to open with the
 * caller's values. That preparation has to come first: it stores the values and the layout, and
 * the later openers for group tables and producer invoices take their order and lot filter from
 * them.
 */
#include "slips/core/U_DemonstrativoAcerto.h"

#include "framework/routines/U_RotinasBanco.h"

// Returns a closed query owned by the caller, who sets its parameters before opening it. Joining
// with line breaks keeps the last word of one SQL line apart from the first of the next.
std::unique_ptr<cg::Query> ConsultaAcerto(const QStringList& sql)
{
    auto q = std::make_unique<cg::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(sql.join(QLatin1Char('\n')));
    return q;
}

namespace {
std::unique_ptr<cg::Query> consulta(const QStringList& sql) { return ConsultaAcerto(sql); }
} // namespace

// A contract wins over any letter. Otherwise only the first character after trimming counts, and
// case matters: " B2" gives B, while "b", an empty text or another letter gives Nenhum.
LayoutAcerto EscolheLayoutAcerto(bool possuiContrato, const QString& layoutAcerto)
{
    if (possuiContrato)
        return LayoutAcerto::Contrato;
    const QString t = layoutAcerto.trimmed();
    const QChar c = t.isEmpty() ? QChar() : t.at(0);
    if (c == QLatin1Char('A'))
        return LayoutAcerto::A;
    if (c == QLatin1Char('B'))
        return LayoutAcerto::B;
    if (c == QLatin1Char('C'))
        return LayoutAcerto::C;
    return LayoutAcerto::Nenhum;
}

// An empty result means the layout can be used; only Nenhum is refused.
std::optional<cg::Refusal> VerificaLayoutAcerto(LayoutAcerto layout)
{
    if (layout == LayoutAcerto::Nenhum)
        return cg::Refusal::error(kLayoutNaoConfigurado);
    return std::nullopt;
}

int CodigoPaisEmpresa()
{
    const QVariant v = LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    // The default applies only when the setting is null; a value that is not a number converts to
    // 0.
    return v.isNull() ? 55 : v.toInt();
}

double AdiantamentoRegistrado(qint64 ordem)
{
    auto q = consulta(SqlAdiantamentoAcerto());
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(double(ordem));
    q->Open();
    // An order without a row gives 0, which the caller cannot tell from a recorded advance of
    // zero.
    return q->IsEmpty() ? 0 : q->Fields(0).AsFloat();
}

// The queries get their SQL here but none is opened. The two entity bank account queries share one
// text yet stay separate objects, so each can be opened and positioned independently.
DemonstrativoAcerto::DemonstrativoAcerto()
    : Q_Parametros(consulta(SqlParametrosAcerto())), Q_Parametro_Compra(consulta(SqlParametroCompraAcerto())),
      Q_RelatorioA(consulta(SqlRelatorioA())), Q_RelatorioB(consulta(SqlRelatorioB())),
      Q_RelatorioContrato(consulta(SqlRelatorioContrato())), Q_AcertoFormaPagamento(consulta(SqlAcertoFormaPagamento())),
      Q_PesagemFeto(consulta(SqlPesagemFeto())), Q_ResumoQualidade(consulta(SqlResumoQualidade())),
      Q_ResumoIdade(consulta(SqlResumoIdade())), Q_NotasProdutor(consulta(SqlNotasProdutor())),
      Q_ContasBancariasEntidade(consulta(SqlContasBancariasEntidade())),
      Q_AcertoContasBancarias(consulta(SqlAcertoContasBancarias())),
      Q_AllContasBancarias2(consulta(SqlContasBancariasEntidade()))
{
}

DemonstrativoAcerto::~DemonstrativoAcerto() = default;

LayoutAcerto DemonstrativoAcerto::PreparaDadosAcerto(const DadosAcerto& dados)
{
    // Kept as a copy because the lot and invoice openers run later and take the order and filter
    // from it.
    dados_ = dados;
    // Closes the main query of every layout, not just the one about to be used, so rows from an
    // earlier preparation cannot remain when the layout changes or none is found.
    Q_ContasBancariasEntidade->Close();
    Q_AcertoContasBancarias->Close();
    Q_AllContasBancarias2->Close();
    Q_RelatorioA->Close();
    Q_RelatorioB->Close();
    Q_RelatorioContrato->Close();

    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(dados.vORDEM_COMPRA);
    Q_Parametros->Open();
    Q_Parametro_Compra->Close();
    // The company code comes from the order's parameters, so that query has to be open already.
    Q_Parametro_Compra->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .setAsFloat(Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    Q_Parametro_Compra->Open();

    // The letter is read here once: it decides the dataset, the report, layout C's lot filter and
    // the invoice block for the whole action.
    layout_ = EscolheLayoutAcerto(dados.vPOSSUI_CONTRATO,
                                  Q_Parametros->FieldByName(QStringLiteral("LAYOUT_ACERTO")).AsString());
    // Depends on the layout just stored. Without one, the method returns with the parameter
    // queries open and no main query opened.
    cg::Query* q = relatorio();
    if (!q)
        return layout_;
    // Layout C turns the lot filter off whatever the caller asked: a filter value of 1 reaches the
    // query as 0 for C but stays 1 for A and B.
    const bool c = filtroDesligado();
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(dados.vORDEM_COMPRA);
    q->ParamByName(QStringLiteral("FILTRA_LOTE_ABATE")).setAsFloat(c ? 0 : dados.vFILTRA_LOTE_ABATE);
    q->ParamByName(QStringLiteral("ADIANTAMENTO")).setAsFloat(dados.vVALOR_ADIANTAMENTO);
    q->ParamByName(QStringLiteral("INFORMA_ADTO")).setAsFloat(dados.vINFORMA_ADTO);
    q->ParamByName(QStringLiteral("GRAXARIA")).setAsFloat(dados.vIMPRIME_GRAXARIA);
    q->ParamByName(QStringLiteral("ALIQUOTA_FUNRURAL")).setAsFloat(dados.v_aliquota_funrural);
    // Layout A ignores the single receipt option and sends 0.
    q->ParamByName(QStringLiteral("IMPRIME_RECIBO_UNICO"))
        .setAsFloat(layout_ == LayoutAcerto::A ? 0 : dados.vIMPRIME_RECIBO_UNICO);
    q->Open();
    // Only layout A has payment terms to load. The filter goes through unchanged, since it is
    // never switched off for A.
    if (layout_ == LayoutAcerto::A) {
        Q_AcertoFormaPagamento->Close();
        Q_AcertoFormaPagamento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(dados.vORDEM_COMPRA);
        Q_AcertoFormaPagamento->ParamByName(QStringLiteral("FILTRA_LOTE_ABATE")).setAsFloat(dados.vFILTRA_LOTE_ABATE);
        Q_AcertoFormaPagamento->Open();
    }
    return layout_;
}

cg::Query* DemonstrativoAcerto::relatorio() const
{
    switch (layout_) {
    case LayoutAcerto::A:
        return Q_RelatorioA.get();
    // B and C read the same query; for the data, the difference between them is the lot filter.
    case LayoutAcerto::B:
    case LayoutAcerto::C:
        return Q_RelatorioB.get();
    case LayoutAcerto::Contrato:
        return Q_RelatorioContrato.get();
    case LayoutAcerto::Nenhum:
        break;
    }
    return nullptr;
}

bool DemonstrativoAcerto::filtroDesligado() const
{
    // A contract hides the letter from the stored layout, so it is read again from the parameters:
    // a contract with letter C drops the filter, one with letter B keeps it.
    return layout_ == LayoutAcerto::C
        || (layout_ == LayoutAcerto::Contrato
            && Q_Parametros->FieldByName(QStringLiteral("LAYOUT_ACERTO")).AsString().trimmed().startsWith(QLatin1Char('C')));
}

namespace {
// Closes the query before giving it new values, so it can be called again for each lot. The order
// and filter come from the last preparation, which keeps the group tables on the same lots as the
// main query.
void abreLotes(cg::Query& q, const DadosAcerto& d, bool semFiltro, double idLoteAbate)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(d.vORDEM_COMPRA);
    q.ParamByName(QStringLiteral("FILTRA_LOTE_ABATE")).setAsFloat(semFiltro ? 0 : d.vFILTRA_LOTE_ABATE);
    q.ParamByName(QStringLiteral("ID_LOTE_ABATE")).setAsFloat(idLoteAbate);
    q.Open();
}
} // namespace

void DemonstrativoAcerto::AbrePesagemFeto(double idLoteAbate)
{
    abreLotes(*Q_PesagemFeto, dados_, filtroDesligado(), idLoteAbate);
}

// Both summaries are opened for the same lot, so they describe the same animals.
void DemonstrativoAcerto::AbreResumos(double idLoteAbate)
{
    abreLotes(*Q_ResumoQualidade, dados_, filtroDesligado(), idLoteAbate);
    abreLotes(*Q_ResumoIdade, dados_, filtroDesligado(), idLoteAbate);
}

// The order comes from the last preparation, while the settlement amount is supplied by the caller
// on each call.
void DemonstrativoAcerto::AbreNotasProdutor(double valorAcerto)
{
    Q_NotasProdutor->Close();
    Q_NotasProdutor->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(dados_.vORDEM_COMPRA);
    Q_NotasProdutor->ParamByName(QStringLiteral("valor_acerto")).setAsFloat(valorAcerto);
    Q_NotasProdutor->Open();
}
