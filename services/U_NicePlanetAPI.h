#pragma once
// tNicePlanetAPI: the library's client of the socio-environmental monitoring REST API (the API
// "SMGEO" of the integration registry), which checks an order's rural property and its owner
// before cattle are bought. It logs in for every operation (no token is kept), sends JSON or
// multipart requests, and writes one integration log row per call through
// torva_mat.pkg_integracao_log.inserir_log on its connection, inside whatever transaction the
// caller has open there. No operation raises to the caller: failures come back in the results.
//
// The API's address, user, password and domain come from the registry: the API named in the
// purchase-order parameters (NICEPLANET_ID_API, the smallest over all rows) or its principal API.
// Requests never follow redirects; an answer of 300 or above is a failure named by its status
// line. Time-outs and trust come from the installation: monitoramento/connect_timeout_ms (10 s),
// monitoramento/timeout_ms (60 s) and monitoramento/ca_file (empty: the system's roots).
// The password and the token never reach the log: they are written as "***".
#include "services/Monitoramento.h"

#include <QString>
#include <memory>

namespace cg {
class Database;
class Query;
class Questions;
} // namespace cg

// What one call leaves for the log.
struct TResultado {
    bool result = false;
    QString jsonEnvio, jsonRetorno, mensagemRetorno, situacaoIntegracao, chave, situacao;
};

struct TAutenticacao {
    QString status, smessage, token, jsonEnviado, jsonRetorno;
};

enum tMetodo { POST = 0, GET = 1, PUT = 2 };

struct TPecuarista {
    QString idPecuarista, status;
};

struct TPropriedade {
    QString idPropriedade;
    TPecuarista pecuarista;
    QString idVinculo, status, jsonEnvio, jsonRetorno;
};

struct TVinculo {
    QString idVinculo, status;
};
struct TNFe {
    QString idNFe, status;
};
struct TGTA {
    QString idGTA, status;
};
struct TArquivo {
    QString idArquivo, url, status;
};

class tNicePlanetAPI : public IMonitoramento {
public:
    // Loads the API "SMGEO" of the registry. `perguntas` tells the outcome of a monitoring to the
    // user when asked to (nullptr: nobody is told).
    explicit tNicePlanetAPI(cg::Database& dataBase, cg::Questions* perguntas = nullptr);
    ~tNicePlanetAPI() override;
    tNicePlanetAPI(const tNicePlanetAPI&) = delete;
    tNicePlanetAPI& operator=(const tNicePlanetAPI&) = delete;

    // Settings and resources.
    void carregarParametrosAPI(int idApi);
    bool localizarRecurso(const QString& nomeRecurso);

    TAutenticacao autenticacao(const QString& chave, const QString& prefixo);
    void requisicaoJSON(const QString& url, const QString& json, QString& resposta, tMetodo metodo,
                        const QString& token);
    void requisicaoMultipart(const QString& url, const QString& json, QString& resposta, tMetodo metodo,
                             const QString& token);
    void gravarLog(const QString& chave, const QString& identificador, const TResultado& resultado,
                   int idRecurso);

    // Owner and property.
    TPecuarista listarPecuarista(const QString& cpf, const QString& id_ordem_compra_gado);
    TPecuarista listarPecuaristaOffline(const QString& id_ordem_compra_gado, const QString& id_propriedade_rural);
    // Raises when the service does not know the CAR (no log row).
    TPropriedade listarPropriedade(const QString& car, const QString& id_ordem_compra_gado,
                                   const QString& tokenMonitoramento);
    TPropriedade listarPropriedadeOffline(const QString& id_ordem_compra_gado, const QString& id_propriedade_rural,
                                          const QString& car, const QString& token);

    TMonitoramento obterMonitoramento(const QString& car, const QString& unidade_origem,
                                      const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                      bool exibirMensagem, const QString& prioridade, const QString& observacao,
                                      const QString& id_propriedade_rural) override;

    // Registrations: the caller's local id, the body to send, and the answer that was logged.
    TPecuarista inserirPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade inserirPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TVinculo inserirVinculo(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TGTA inserirGTA(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TNFe inserirNFe(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo inserirArquivoPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo inserirArquivoPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TPecuarista alterarPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TPropriedade alterarPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TVinculo alterarVinculo(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TNFe alterarNFe(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo alterarArquivoPecuarista(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    TArquivo alterarArquivoPropriedade(const QString& id, const QString& jsonEnvio, QString& jsonRetorno);

    // State (tests read it).
    const QString& servicoHost() const { return FServicoHost; }
    int servicoIdRecurso() const { return FServicoIdRecurso; }
    const QString& host() const { return FHost; }
    const QString& usuario() const { return FUsuario; }
    const QString& dominio() const { return FDominio; }

    // What one registration reads of a successful answer and where it goes.
    struct Cadastro;

private:
    struct Registro {
        QString id, url, status;
    };
    Registro cadastra(const Cadastro& cadastro, const QString& id, const QString& jsonEnvio, QString& jsonRetorno);
    void enviar(const QString& url, const QString& corpo, QString& resposta, tMetodo metodo, const QString& token,
                bool multipart);

    cg::Database& FDataBase;
    cg::Questions* FPerguntas;
    QString FHost, FUsuario, FSenha, FDominio;
    QString FServicoHost;
    int FServicoIdRecurso = 0;
    QString SQLBuscaRecurso;
    std::unique_ptr<cg::Query> QBuscaRecurso;
};

// Text routines.
// The 1-based position of the last occurrence of the character, 0 when absent.
int ultimaPosicao(const QString& texto, const QString& caractere);
// The text up to and including its last "}"; empty when there is none.
QString recortarJSON(const QString& texto);
// "yyyy-mm-dd hh:mm:ss" as "dd/mm/yyyy hh:mm:ss"; empty when the text is blank.
QString converterDataHora(const QString& texto);
// {"Erro":<message>}, the message escaped as a JSON string.
QString jsonErro(const QString& mensagem);
// The texts of the codes of a request's state and of a monitoring's result ("" for others).
QString descricaoStatusSolicitacao(const QString& codigo);
QString descricaoStatusMonitoramento(const QString& codigo);
// A monitoring member read leniently: a string as is, a number in the library's format ("1,5"),
// true/false "True"/"False", null or missing "" (`valorJson` is the member's JSON text).
QString textoMonitoramento(const QString& valorJson);
