#pragma once
// The coded fields of the payment-modality window: the payee-bank, paying-bank, bar-code type,
// INSS code, GPS and branch lookups and checks, the bank registry buttons, the supplier update and
// the small payee helpers. Each member of a family is found on the window by its object name, so a
// bank tab is served as soon as its form holds the member's controls; the checks themselves are
// the core's (U_PesquisasModalidade, U_AtualizaFornecedor).
#include <QObject>
#include <QString>

class QWidget;
class TF_Titulo_Pagar_Detalhe_Modalidade;
struct MembroBancoFornecedor;
struct MembroCodigoPagamento;
struct MembroTipoCodBar;

class TConsultasModalidade : public QObject {
public:
    // Wires every member the window holds: search buttons, F3, exits left unbound, helpers.
    explicit TConsultasModalidade(TF_Titulo_Pagar_Detalhe_Modalidade& janela);

    // Bank lookups and checks.
    void PesquisaBancoFornecedor(const MembroBancoFornecedor& membro);
    void SaiBancoFornecedor(const QString& edit);
    void SpeedButton6Click();
    void DBEdit2Exit();
    // Bar-code type, INSS code, GPS and branch lookups and checks.
    void PesquisaTipoCodBar(const MembroTipoCodBar& membro);
    void SaiTipoCodBar(const QString& edit);
    void PesquisaCodigoPagamento(const MembroCodigoPagamento& membro);
    void SaiCodigoPagamento(const MembroCodigoPagamento& membro);
    void psqCodPagGPSUnbClick();
    void psqTipoDocUnbClick();
    void psqFilialCitiBankClick();
    void dbeFilialCitiBankExit();
    // The payee data into the supplier's registry.
    void B_AtualizaCadFornClick();

private:
    void liga();
    // Runs the exit handler bound to an edit (its named exit, or the member's check).
    void executaExit(const QString& edit);
    bool gravaLinha() const;
    QWidget* controle(const QString& nome) const;
    TF_Titulo_Pagar_Detalhe_Modalidade& j_;
};
