#pragma once
// The header of the title detail window: the lookup buttons of its coded fields (F3 in the field
// presses them), the exits that fill the names and refuse what may not be used, the cleaning of the
// typed number and the collection company of an entry-invoice title.
#include <QObject>
#include <optional>

class TF_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_DetalheCabecalho : public QObject {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DetalheCabecalho(TF_Titulo_Pagar_Detalhe& detalhe);

    // Lookups.
    void b_EmpresaClick();
    void B_LocalClick();
    void B_EspecieClick();
    void b_FornecedorClick();
    void b_indiceClick();
    void b_BancoClick();
    void B_ContratoClick();
    void b_MatriculaClick();
    // The sales order's lookup writes the chosen order into the field's text.
    void btnOrdemVendaClick();
    // Exits.
    void DBEdit20Exit(); // company
    void DBEdit13Exit(); // local company
    void DBEdit15Exit(); // species
    void DBEdit1Exit();  // number
    void DBEdit2Exit();  // supplier
    void DBEdit4Exit();  // currency
    void DBEdit10Exit(); // bank
    void DBEdit18Exit(); // contract
    void DBDateEdit2Exit(); // original due date
    void edtOrdemExpExit(); // sales order: its description beside it
    // The collection company of an entry-invoice title (the opening and the company's exit): the
    // record takes it where it should; whether the local company is locked (unset: not an
    // entry-invoice title). The company's exit applies it to the controls, the opening through its
    // control steps.
    std::optional<bool> DefineLocalCobranca(bool aplicaControles = true);

private:
    bool emEdicao() const;
    // The code typed in a coded field, nothing when empty or not a number.
    qint64 codigo(const char* campo) const;
    // A code chosen in a lookup is written into the record, then the field's exit runs.
    void escolhe(const QVariant& escolha, const char* campo, void (TF_Titulo_Pagar_DetalheCabecalho::*saida)());
    TF_Titulo_Pagar_Detalhe& d_;
};
