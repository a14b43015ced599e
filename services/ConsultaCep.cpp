/*
 * Looks a postal code up in the service, copies the first match into Dados and makes sure its city
 * and postal code exist in the ERP tables. Consulta drives the sequence; SincronizaTabelas works
 * on what Consulta left in Dados and writes the city's id back there. Consulta turns cg::Error and
 * std::exception into the result 9 with the text in Erro, whereas ConsultaEndereco lets them reach
 * its caller.
 */
#include "services/ConsultaCep.h"

#include "framework/routines/U_RotinasBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

void TConsultaCep::Inicializa()
{
    Dados = TDadosCEP();
    Erro.clear();
}

int TConsultaCep::Consulta(const QString& pCEP)
{
    // Requires nine characters with the first dash at index 5: "12345-678" goes on, "12345678"
    // returns -1. Being ahead of the reset, this exit leaves Dados and Erro as the previous
    // consult left them.
    if (pCEP.size() != 9 || pCEP.indexOf(QLatin1Char('-')) != 5)
        return -1;
    Inicializa();
    try {
        QString digitos = pCEP;
        // The service is asked without the dash, "12345-678" becoming "12345678".
        digitos.remove(5, 1);
        const CepStructArray itens = GetIKPWCep().ConsultaCep(AutenticacaoCep(), digitos, InfoSessaoOracle());
        if (itens.isEmpty())
            return -1;
        const CepStruct& item = itens.first();
        Dados.CodigoMunicipio = item.cod_munic;
        Dados.CEP = CepComHifen(item.cep);
        Dados.Endereco = item.endereco;
        Dados.UF = item.uf;
        Dados.Municipio = item.nome_munic;
        Dados.Bairro = item.bairro;
        // Runs last because it needs the filled Dados. If it raises, the result is 9 although
        // Dados already holds the address, so callers must go by the result.
        SincronizaTabelas();
        return 0;
    } catch (const cg::Error& e) {
        Erro = e.message();
    } catch (const std::exception& e) {
        Erro = QString::fromUtf8(e.what());
    }
    return 9;
}

void TConsultaCep::SincronizaTabelas()
{
    cg::Database& db = cg::Database::require(QStringLiteral("Data_Base"));
    // One transaction spans both inserts and is committed only at the end, so a failure on the
    // postal code does not leave a newly added city committed.
    cg::Transaction t(db);
    cg::Query cidade;
    cidade.setDatabase(&db);
    cidade.SQL().setLines({QStringLiteral("select id_cidade from torva_fin.cidade"), QStringLiteral("where uf = :uf"),
                           QStringLiteral("and descricao = :descricao")});
    cidade.ParamByName(QStringLiteral("uf")).setAsString(Dados.UF);
    cidade.ParamByName(QStringLiteral("descricao")).setAsString(Dados.Municipio);
    cidade.Open();
    if (!cidade.IsEmpty()) {
        Dados.IDCidade = cidade.FieldByName(QStringLiteral("id_cidade")).AsFloat();
    } else {
        bool numero = false;
        // Checked before the sequence is drawn, so an empty or non-numeric code raises without
        // using up an id or inserting anything. A city already in the table skips this check.
        const double codigoMunicipio = Dados.CodigoMunicipio.trimmed().toDouble(&numero);
        if (!numero)
            throw cg::Error(QStringLiteral("Código de município inválido: ") + Dados.CodigoMunicipio);
        Dados.IDCidade = ProximoSequencial(QStringLiteral("TORVA_FIN.SQ_CIDADE"));
        cg::Query insere;
        insere.setDatabase(&db);
        insere.SQL().setLines({QStringLiteral("insert into torva_fin.cidade (id_cidade, codigo, descricao, uf, "
                                              "codigo_municipio_ibge)"),
                               QStringLiteral("values"),
                               QStringLiteral("(:id_cidade, :codigo, :descricao, :uf, :codigo_municipio_ibge)")});
        insere.ParamByName(QStringLiteral("id_cidade")).setAsFloat(Dados.IDCidade);
        // A new city's codigo repeats its id; the service's municipality code goes only into
        // codigo_municipio_ibge.
        insere.ParamByName(QStringLiteral("codigo")).setAsFloat(Dados.IDCidade);
        insere.ParamByName(QStringLiteral("descricao")).setAsString(Dados.Municipio);
        insere.ParamByName(QStringLiteral("uf")).setAsString(Dados.UF);
        insere.ParamByName(QStringLiteral("codigo_municipio_ibge")).setAsFloat(codigoMunicipio);
        insere.ExecSQL();
    }
    cg::Query cep;
    cep.setDatabase(&db);
    cep.SQL().setLines({QStringLiteral("select cep from torva_fin.cep"), QStringLiteral("where cep = :cep")});
    cep.ParamByName(QStringLiteral("cep")).setAsString(Dados.CEP);
    cep.Open();
    // A postal code already stored is left untouched, even when the service now gives another
    // street or district.
    if (cep.IsEmpty()) {
        cg::Query insere;
        insere.setDatabase(&db);
        insere.SQL().setLines({QStringLiteral("insert into torva_fin.cep (cep, logradouro, codigo_cidade, bairro)"),
                               QStringLiteral("values"),
                               QStringLiteral("(:cep, :logradouro, :codigo_cidade, :bairro)")});
        insere.ParamByName(QStringLiteral("cep")).setAsString(Dados.CEP);
        insere.ParamByName(QStringLiteral("logradouro")).setAsString(Dados.Endereco);
        insere.ParamByName(QStringLiteral("codigo_cidade")).setAsFloat(Dados.IDCidade);
        insere.ParamByName(QStringLiteral("bairro")).setAsString(Dados.Bairro);
        insere.ExecSQL();
    }
    t.commit();
}

CepStructArray TConsultaCep::ConsultaEndereco(const QString& endereco, const QString& bairro, const QString& municipio,
                                              const QString& uf, int limite)
{
    return GetIKPWCep().ConsultaEndereco(AutenticacaoCep(), endereco, bairro, municipio, uf, limite,
                                         InfoSessaoOracle());
}
