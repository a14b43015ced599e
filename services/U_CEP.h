#pragma once
// TF_CEP: the postal-code search window ("Pesquisa CEP"). It asks the maker's service for the
// addresses matching a city, state, street and district, lists them, and consults the chosen
// one; the registry window uses it to check a registration's postal code.
#include "platform/ui/Form.h"
#include "services/ConsultaCep.h"
#include "ui_U_CEP.h"

class QStandardItemModel;

class TF_CEP : public cg::Form, public Ui_TF_CEP {
    Q_OBJECT
public:
    explicit TF_CEP(QWidget* parent = nullptr);

    // 0 found, -1 not found or malformed, 9 failure (see TConsultaCep::Consulta).
    int Consulta(const QString& pCEP) { return consulta_.Consulta(pCEP); }
    // Shows the window modally: -2 unless it closes with OK, else Consulta of the chosen row.
    int Pesquisa();
    void Inicializa() { consulta_.Inicializa(); }
    void SincronizaTabelas() { consulta_.SincronizaTabelas(); }

    // Asks the service for the typed fields and lists what it finds; errors reach the caller.
    void LocalizarClick();

    TDadosCEP& Dados() { return consulta_.Dados; }
    // The in-memory rows of the grid: Cep, Endereco, Bairro, Municipio, Uf.
    QStandardItemModel* CDS = nullptr;

private:
    TConsultaCep consulta_;
};
