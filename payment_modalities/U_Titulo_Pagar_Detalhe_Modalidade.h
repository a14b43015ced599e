#pragma once
// TF_Titulo_Pagar_Detalhe_Modalidade: how part of a payable title is paid. It edits the current row
// of the title detail's modality dataset: the paying bank picks one of fourteen bank tabs (each a
// form of its own), the launch form of that bank its page, and the screen follows the row
// (U_TelaModalidade). Saving posts the row and writes it in one transaction (U_GravaModalidade).
#include "framework/windows/C_DetailGrid2.h"
#include "payment_modalities/core/U_CodBarBoleto.h"
#include "payment_modalities/core/U_RegrasModalidade.h"
#include "payment_modalities/core/U_TelaModalidade.h"
#include "ui_U_ModalidadeBanrisul.h"
#include "ui_U_ModalidadeBradesco.h"
#include "ui_U_ModalidadeBradescoCNAB240.h"
#include "ui_U_ModalidadeBrasil.h"
#include "ui_U_ModalidadeCitibank.h"
#include "ui_U_ModalidadeHSBC.h"
#include "ui_U_ModalidadeItau.h"
#include "ui_U_ModalidadeReal.h"
#include "ui_U_ModalidadeSafra.h"
#include "ui_U_ModalidadeSantander.h"
#include "ui_U_ModalidadeSicoob.h"
#include "ui_U_ModalidadeSicredi.h"
#include "ui_U_ModalidadeSofisa.h"
#include "ui_U_ModalidadeUnibanco.h"
#include "ui_U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QTableWidget;
struct EntradaBanco;
class TLeitorCodBar;
class TConsultasModalidade;

namespace cg {
class DBMemo;
class DBRadioGroup;
class DataSource;
class Query;
} // namespace cg

// What the window reads of the title windows, given by the title detail when it creates the window.
struct ContextoTituloModalidade {
    cg::Query* Q_TituloPagar = nullptr;     // the title being edited (read only)
    cg::DataSource* DS_TituloPagar = nullptr;
    int utiliza_devolucao = 0;              // the title list's devolution mode
    QString OBSERVACAO_PAGFOR;              // the title's electronic-payment note
    int v_nota_entrada_fechado = 0;         // 1: the title's entry invoice is closed
};

// A tab's PIX key: its type group, its key box, and whether a new type empties the key.
struct ChavePixAba {
    cg::DBRadioGroup* tipo;
    cg::DBMemo* memo;
    bool esvaziaNaTroca;
};

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2, public Ui_TF_Titulo_Pagar_Detalhe_Modalidade {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Modalidade(cg::Query& modalidades, const ContextoTituloModalidade& contexto,
                                       QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    ContextoTituloModalidade Contexto;
    cg::DataSource* DS_Titulo_Modalidade;
    // The bank tabs, one form each.
    Ui_TF_ModalidadeBrasil Brasil;
    Ui_TF_ModalidadeSantander Santander;
    Ui_TF_ModalidadeBanrisul Banrisul;
    Ui_TF_ModalidadeBradesco Bradesco;
    Ui_TF_ModalidadeBradescoCNAB240 BradescoCNAB240;
    Ui_TF_ModalidadeItau Itau;
    Ui_TF_ModalidadeReal Real;
    Ui_TF_ModalidadeHSBC HSBC;
    Ui_TF_ModalidadeUnibanco Unibanco;
    Ui_TF_ModalidadeSafra Safra;
    Ui_TF_ModalidadeSofisa Sofisa;
    Ui_TF_ModalidadeCitibank Citibank;
    Ui_TF_ModalidadeSicredi Sicredi;
    Ui_TF_ModalidadeSicoob Sicoob;
    // Lists of the banks whose launch forms come from the database, reopened for the paying bank.
    cg::Query* Q_ModalidadePagFor;
    cg::Query* Q_FinalidadeDocPagto;
    cg::Query* Q_CompTipoServicoPagto;
    cg::Query* Q_FinalidadeTedPagto;
    void AbreListasModalidadeBanco();

    // Window state read and written by the bank lookups and the supplier update.
    QString leiaute_pagfor;
    qint64 NovoCodBanco = 0;
    QString V_ModalidadePagamento;
    // The paying bank the showing and the paying-bank check last saw (null: none).
    std::optional<qint64> BancoModalidadeVerificado;
    // The screen as the last configuration left it.
    Tela TelaAtual;
    TLeitorCodBar* LeitorCodBar;

    void Grava() override;
    void B_GravaClick() override;
    void B_NovoClick() override { TF_DetailGrid2::B_NovoClick(); }

    void MostraTabBanco();
    // The bills sub-tab of the paying bank: "B" the bar code is typed, else the typed line's blocks;
    // the due date only when the stored code carries none, the value never.
    void AlternaLayoutTributo(const QString& layout);
    void ConfiguraTelaModalidade();
    int TipoCodBarPadrao(qint64 banco);
    void AbreCadastroBancos();
    void cadBancoClick();

    // The layout-field grid and the split of a slip's entry.
    void MontaGridCamposBoleto();
    void SetaValorCampoBoleto(bool todosCampos);
    void SetarCodBarraBoleto();
    QList<CampoGrid> CamposGrid;

    // A fixed-list drop-down's choice: the row writes of the bank's rules, then the screen.
    void FormaLancamentoChange(int banco, QComboBox* lista);
    void edtCodBarItauExit();
    // Leaving a slip's bar-code edit: the payee bank first where the tab asks it, the entry's check
    // for the bank's slip launch forms, and a typed line split at once.
    void SaiCodBarBoleto(const EntradaBanco& entrada);

    // Payee, paying-bank, bar-code type and branch exits: the checks of the coded fields
    // (U_ModalidadeConsultasJanela). Leaving the edit runs its exit, and so does the screen where it asks.
    virtual void DBEdit2Exit();
    virtual void DBEdit19Exit();
    virtual void edBancoExit();
    virtual void DBEdit6Exit();
    virtual void DBEdit13Exit();
    virtual void dbeFilialCitiBankExit();
    virtual void edtBanrisulBancoFornecedorExit();
    virtual void edtBanrisulBancoFornecedorTTExit();
    virtual void edtBanrisulTipoCodBarraTTExit();
    virtual void edtSafraBancoFornecedorExit();
    virtual void edtSafraBancoFornecedorTTExit();
    virtual void edtSafraTipoCodBarraTTExit();
    virtual void edtSofisaBancoFornecedorExit();
    virtual void edtSofisaBancoFornecedorTTExit();
    virtual void edtSofisaTipoCodBarraTTExit();
    virtual void DBEdit156Exit();
    virtual void DBEdtCodBancoFornSicoobExit();
    virtual void DBEdTipoCodBarSicoobExit();
    virtual void Edt_CredioBancoFornecedorSicrediExit();
    virtual void DBEdt_CodBancoFornSicrediExit();
    virtual void DBEd_TipoCodBarSicrediExit();
    // Runs the exit named so (the screen's names); an unknown name runs nothing.
    void ExecutaSaida(const QString& nome);
    static bool TemSaida(const QString& nome);

    // Banco do Brasil's launch-form box and its defaults.
    void dbFormaLancamentoChange();
    void DefineModalidadeBB();
    // The older Bradesco (DBComboBox1) and HSBC (DBComboBox2) drop-downs.
    void FormaAntigaChange(QComboBox* lista);
    // The older Bradesco DOC/TED type: "D" shows the title's own purpose group, else the row's.
    void rgTipoDocTedClick();
    // A ticked or cleared FGTS box.
    void PagamentoFgtsChange();
    // A click in Banrisul's or Safra's clearing-chamber group.
    void rgpBanrisulCamaraCompensacaoClick(cg::DBRadioGroup* grupo);

    // Banrisul's key type: a key of the first four types locks the payee's account and its lookup.
    void ckb_Banrisul_tipo_chave_pixClick();

    // The lookups and checks of the coded fields, wired to the controls by name.
    TConsultasModalidade* Consultas = nullptr;

    // The row's edit is locked: a closed entry invoice or no right to update.
    bool Bloqueada() const;

protected:
    void FormShow() override;
    void FormClose(bool& canClose) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString texto(const char* campo) const;
    bool editando() const;
    std::pair<QString, QString> chaveFornecedor();
    void saiControle(QWidget* antes, QWidget* agora);
    QList<ChavePixAba> chavesPix() const;
    void SaiChavePix(const ChavePixAba& c);
    LinhaAntiga linhaAntiga() const;
    void aplicaFormaAntiga(const ResultadoTela& r);
    const EntradaBanco* entradaBanco() const;
    QTableWidget* gridAtual() const;
    int tipoLayout(const EntradaBanco& e) const;
    void aplicaTela(const ResultadoTela& r);
    void leLayout(int tipo);
    QList<LinhaLayout> linhasLayout_;
    QVariant tipoLayoutLido_;
    int tipoLidoIndice_ = -1;
};
