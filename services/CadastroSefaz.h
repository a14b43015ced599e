#pragma once
// The state tax-registry consult of a company document, without windows: the e-document settings
// of the order's company, the day-long cache of answers, the channel that asks the registry, the
// reading of the answer and the result codes (0 active, 1 not active, -1 no usable answer, 9
// communication failure). The registry window TF_SEFAZ shows what it finds; the order's save
// check uses only the result.
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };
// "CNPJ", "IE" or "CPF".
QString NomeDocumento(TTipoDocumentoConsulta tipo);

// One registration of the registry's answer.
struct TXMLCadastro {
    QString XML;               // the raw answer text
    QString SituacaoRetorno;   // the answer's cStat ("111" one registration, "112" several)
    QString MotivoRetorno;     // the answer's xMotivo, or the error text
    QString SituacaoCadastro;  // cSit of the registration ("1" = active)
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
    bool FalhaComunicacao = false;   // the channel could not reach the registry
};

// The text between the first "<Tag>" and the first "</Tag>" of XML; empty when either is missing.
// Tags match exactly as written (no attributes, no prefix) and with letter case.
QString GetValueTag(QStringView Tag, QStringView XML);
// Whether SubString occurs in Text (letter case counts).
bool FindString(QStringView SubString, QStringView Text);
// HTML character references (named and numeric) decoded once; a reference to a control character,
// to a surrogate or beyond U+10FFFF is dropped, an unknown name kept as it stands.
QString DecodificaHtml(QStringView texto);
// The text of an answer that reports an exception, without the exception's markers.
QString LimpaExcecao(QString texto);

// The company's e-document settings the consult uses (certificate path and password not read).
struct TParametrosEDoc {
    QString cnpj;         // the company's CNPJ as stored
    QString uf;
    QString host, porta, grupo, usuario, senha;
    QString mensageiro;   // "M" e-document manager, "N" NF-e component, other: plain request
    // The manager's base address: host + ":" + port, "http://" in front unless the host begins
    // with "http".
    QString base() const;
};

// What a channel brought back: the answer text, or a failure.
struct TRespostaCanal {
    bool ok = false;
    QString texto;                 // the answer (ok) or the failure's text
    bool falhaComunicacao = false; // the failure is the channel's communication failure (result 9)
};

// A way to ask the registry about a document in a state.
class ICanalCadastro {
public:
    virtual ~ICanalCadastro() = default;
    virtual TRespostaCanal Consulta(const TParametrosEDoc& parametros, const QString& CNPJ, const QString& UF) = 0;
};

// The e-document manager's HTTP API (every messenger but "N").
class TCanalEDoc : public ICanalCadastro {
public:
    TRespostaCanal Consulta(const TParametrosEDoc& parametros, const QString& CNPJ, const QString& UF) override;
    // The consult's URL, its values percent-encoded.
    static QString Endereco(const TParametrosEDoc& parametros, const QString& CNPJ, const QString& UF);
};

// The NF-e component pack ("N"), a platform component that does not exist here: every consult
// reports the channel unavailable.
class TCanalNFe : public ICanalCadastro {
public:
    TRespostaCanal Consulta(const TParametrosEDoc& parametros, const QString& CNPJ, const QString& UF) override;
};

// The channel for a messenger value; tests give their own.
using FabricaCanalCadastro = std::function<std::unique_ptr<ICanalCadastro>(const QString& mensageiro)>;
std::unique_ptr<ICanalCadastro> CanalPadrao(const QString& mensageiro);

// Texts the registry window shows of the chosen registration.
struct TRotulosCadastro {
    QString nome;       // L_nome
    QString endereco;   // R_endereco1
    QString cep;        // L_cep
};

// One consult and the registration it chose. Runs on the shared connection "Data_Base"; the
// cache is written on a session of its own, committed at once.
class TConsultaCadastro {
public:
    // Progress texts, each followed by a repaint in the window.
    using Progresso = std::function<void(const QString&)>;

    explicit TConsultaCadastro(Progresso progresso = {}, FabricaCanalCadastro canal = {});

    // 0 active, 1 registered and not active, -1 no usable answer, 9 communication failure.
    int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF);
    // Empties the registration and sets Resultado to -1.
    void Inicializa();

    // Fetches the answer (cache, or the company's channel), stores it in the cache and reads the
    // first registration into Cadastro. Raises nothing.
    void ConsultaCadastroSefaz(double CodigoEmpresa, const QString& CNPJ, const QString& UF, TXMLCadastro& Cadastro);

    TTipoDocumentoConsulta TipoDocumento = tdCNPJ;
    QString Documento;
    int Resultado = -1;
    TXMLCadastro XMLCadastro;
    TRotulosCadastro Rotulos;

private:
    void progresso(const QString& texto);
    void preencheRotulos();
    QString cidade(QStringView bloco, const QString& uf);
    int analisaVarios(const QString& CNPJ, const QString& resposta);

    Progresso progresso_;
    FabricaCanalCadastro canal_;
};

// The installation's time-out of a registry call (setting sefaz/timeout_ms, 12,000 ms unless set).
int TempoLimiteSefazMs();
