#pragma once
// The settlement statement's data without a window: the purchasing parameters of the order's
// company, the statement lines of layouts A, B and contract with every amount computed on the
// server, the quality, age, fetus and producer-invoice summaries, the due dates, the advances and
// the raiser's bank accounts. The layout letter is read once per action and decides the dataset,
// the report, the lot filter of layout C and the invoice block.
#include "platform/core/Refusal.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class LayoutAcerto { A, B, C, Contrato, Nenhum };

// What the statement window is given and reads from its controls at each action.
struct DadosAcerto {
    double vORDEM_COMPRA = 0;
    double vVALOR_ADIANTAMENTO = 0;
    double vFILTRA_LOTE_ABATE = 1;
    double vINFORMA_ADTO = 0;
    double vIMPRIME_RECIBO_UNICO = 0;
    double vIMPRIME_GRAXARIA = 0;
    bool vPOSSUI_CONTRATO = false;
    // The order's FUNRURAL rate in percent as the record window holds it.
    double v_aliquota_funrural = 0;
};

// The layout of a statement: the contract layout for an order with a contract, else the first
// character of the trimmed LAYOUT_ACERTO ("A", "B", "C"); any other value selects none.
LayoutAcerto EscolheLayoutAcerto(bool possuiContrato, const QString& layoutAcerto);
// Refuses an order without a contract whose layout letter is none of A, B, C.
std::optional<cg::Refusal> VerificaLayoutAcerto(LayoutAcerto layout);
inline const QString kLayoutNaoConfigurado = QStringLiteral("Layout de acerto não configurado nos parâmetros de compra!");

// A query of the statements on "Data_Base" with the lines given.
std::unique_ptr<cg::Query> ConsultaAcerto(const QStringList& sql);

// The statements (`:name` bound parameters).
QStringList SqlParametrosAcerto();          // Q_Parametros (:ID_ORDEM_COMPRA_GADO)
QStringList SqlParametroCompraAcerto();     // Q_Parametro_Compra (:CODIGO_EMPRESA)
QStringList SqlRelatorioA();                // Q_RelatorioA
QStringList SqlRelatorioB();                // Q_RelatorioB
QStringList SqlRelatorioContrato();         // Q_RelatorioContrato
// Quality and age summaries of an order's lots (:ordem_compra; :id_lote_abate, 0 = every lot of
// the statement: :FILTRA_LOTE_ABATE with CLAUSULA_IN key 1).
QStringList SqlResumoQualidade();
QStringList SqlResumoIdade();
// Fetus weighings of the statement's lots (:ID_ORDEM_COMPRA_GADO, :FILTRA_LOTE_ABATE,
// :ID_LOTE_ABATE, 0 = all of them), by lot and slaughter sequence.
QStringList SqlPesagemFeto();
// The producer-invoice block of layout C (:id_ordem_compra_gado, :valor_acerto).
QStringList SqlNotasProdutor();
QStringList SqlAcertoFormaPagamento();      // :ID_ORDEM_COMPRA_GADO, :FILTRA_LOTE_ABATE
QStringList SqlAdiantamentoAcerto();        // :ID_ORDEM_COMPRA_GADO
QStringList SqlContasBancariasEntidade();   // :id_entidade
QStringList SqlAcertoContasBancarias();     // :id_ordem_compra_gado
// CODIGO_PAIS_EMPRESA of the configuration.
int CodigoPaisEmpresa();
// The recorded advances of the order's live settlements (0 when none).
double AdiantamentoRegistrado(qint64 ordem);

// The statement's datasets on "Data_Base". PreparaDadosAcerto reads the parameters, decides the
// layout once and opens its statement; the summaries open per group with the Abre* calls.
class DemonstrativoAcerto {
public:
    DemonstrativoAcerto();
    ~DemonstrativoAcerto();

    std::unique_ptr<cg::Query> Q_Parametros, Q_Parametro_Compra, Q_RelatorioA, Q_RelatorioB, Q_RelatorioContrato,
        Q_AcertoFormaPagamento, Q_PesagemFeto, Q_ResumoQualidade, Q_ResumoIdade, Q_NotasProdutor,
        Q_ContasBancariasEntidade, Q_AcertoContasBancarias, Q_AllContasBancarias2;

    // Opens the parameters and the statement of the layout that applies; a layout letter other
    // than A, B, C without a contract opens no statement and returns LayoutAcerto::Nenhum.
    LayoutAcerto PreparaDadosAcerto(const DadosAcerto& dados);
    LayoutAcerto layout() const { return layout_; }
    // The statement dataset of the layout (nullptr for none).
    cg::Query* relatorio() const;
    const DadosAcerto& dados() const { return dados_; }

    void AbrePesagemFeto(double idLoteAbate);
    void AbreResumos(double idLoteAbate);
    void AbreNotasProdutor(double valorAcerto);

    // Layout C (also under a contract) takes every lot of the order and shows the invoice block.
    bool filtroDesligado() const;

private:
    LayoutAcerto layout_ = LayoutAcerto::Nenhum;
    DadosAcerto dados_;
};
