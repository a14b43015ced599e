#pragma once
// WS_CEP: the client of the maker's postal-code web service, SOAP 1.1 in RPC style with encoded
// parameters, written by hand over the library's HTTP client. Of the service's interface IKPWCep
// the library calls only ConsultaCep and ConsultaEndereco.
//
// Installation settings ([cep] group): url (the call address, https verified or plain http),
// ca_file, timeout_ms, and the authentication's prefixo (two characters), sufixo (seven) and
// codigo (one), which the service and its clients agree on.
#include <QList>
#include <QString>

// One address the service knows (XML type "CepStruct" of "urn:ActionWebService").
struct CepStruct {
    QString cod_munic;
    QString cep;
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
};
using CepStructArray = QList<CepStruct>;

// The service's interface. A failed call (transport, an answer neither 2xx nor a SOAP fault, a
// SOAP fault, an answer that cannot be read or that declares a DOCTYPE) raises cg::Error.
class IKPWCep {
public:
    // The call address: the setting cep/url.
    explicit IKPWCep(QString endereco = {});

    CepStructArray ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo);
    CepStructArray ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                    const QString& nome_munic, const QString& uf, int limit, const QString& pInfo);

    static constexpr const char* Namespace = "urn:U_KPW-IKPWCep";

    // One parameter of a call: its element name, its value and whether it is an xsd:int.
    struct ParametroSoap {
        QString nome;
        QString valor;
        bool inteiro = false;
    };

private:
    CepStructArray chama(const QString& operacao, const QList<ParametroSoap>& parametros);
    QString endereco_;
};

// The proxy of the service (UseWSDL and a transport of one's own are not used here: every call
// goes to the SOAP address).
IKPWCep GetIKPWCep(const QString& Addr = {});

// MD5, as 32 upper-case hexadecimal digits, of the installation's prefix, the text and its suffix.
QString GeraHashAutenticacaoCep(const QString& texto);
// The database's name in upper case followed by the current company's CNPJ digits; empty when the
// company has no row.
QString IdentificacaoBaseCep();
// What the service is told of the session: "SR: CL: DB:<database> U: UC:<session user>"; the
// server's and client's host and the system user stay at home.
QString InfoSessaoOracle();
// The authentication argument of both operations.
QString AutenticacaoCep();
// A postal code with a dash before its sixth character (empty stays empty).
QString CepComHifen(const QString& cep);
