#pragma once
// The postal-code consult without windows: a dashed postal code asked of the maker's service, the
// address it knows, and the city and postal code added to the ERP's tables when they are missing.
// The search window TF_CEP and the registry window use it.
#include "services/WS_CEP.h"

#include <QString>

// The last postal code found.
struct TDadosCEP {
    double IDCidade = 0;        // the city's id in TORVA_FIN.CIDADE
    QString CodigoMunicipio;    // the municipality code from the service
    QString CEP;                // five digits, a dash and three digits
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

class TConsultaCep {
public:
    // 0 found (Dados filled, tables in step), -1 not found or not written as five digits, a dash
    // and three digits (then nothing is asked), 9 any failure of the call or of the tables.
    int Consulta(const QString& pCEP);
    // Empties Dados.
    void Inicializa();
    // Adds the city (by exact state and name) and the postal code when missing: both or neither.
    void SincronizaTabelas();
    // The addresses the service finds for the search's fields, in the operation's order; a failure
    // raises.
    CepStructArray ConsultaEndereco(const QString& endereco, const QString& bairro, const QString& municipio,
                                    const QString& uf, int limite);

    TDadosCEP Dados;
    // The text of the last failure (9).
    QString Erro;
};
