#pragma once
// Documents of the PIX API read and written by the clients: the problem detail of an error, the
// payload locations, the immediate and due-date charges and their answers.
#include "bank_slips/bsQrCodePix.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

using TPixJson = nlohmann::ordered_json;

enum TPixTipoCobranca { tcoNenhuma, tcoCob, tcoCobV };

namespace pix {
QString ParaTexto(const TPixJson& j, const char* nome);       // a member as text ("" when absent)
QString StatusParaTexto(TPixStatusCobranca s);
TPixStatusCobranca TextoParaStatus(const QString& s);
QString TipoCobParaTexto(TPixTipoCobranca t);
TPixTipoCobranca TextoParaTipoCob(const QString& s);
QDateTime LerDataHora(const QString& s);
// Parses UTF-8 JSON; raises EPixException with the parser's message on bad input.
TPixJson LerJSON(const QByteArray& texto);
} // namespace pix

struct TPixViolacao {
    QString razao, propriedade, valor;
};

class TPixProblema {
public:
    QString type_uri, title;
    int status = 0;
    QString detail, correlationId;
    QList<TPixViolacao> violacoes;
    void Clear() { *this = TPixProblema(); }
    void ReadJSON(const TPixJson& j);
    // One line for messages: title, detail and every violation.
    QString Descricao() const;
};

class TPixLocationCobSolicitada {
public:
    TPixTipoCobranca tipoCob = tcoNenhuma;
    bool IsBacen = true;
    void Clear() { tipoCob = tcoNenhuma; }
    QString AsJSON() const;
};

class TPixLocationCompleta {
public:
    qint64 id = 0;
    QString txId, location;
    QDateTime criacao;
    TPixTipoCobranca tipoCob = tcoNenhuma;
    bool IsBacen = true;
    void Clear();
    void ReadJSON(const TPixJson& j);
};

class TPixDevedor {
public:
    QString cpf, cnpj, nome;
    bool Vazio() const { return cpf.isEmpty() && cnpj.isEmpty() && nome.isEmpty(); }
    void WriteJSON(TPixJson& destino) const;    // adds "devedor" when not empty
    void ReadJSON(const TPixJson& j);
    bool operator==(const TPixDevedor&) const = default;
};

// Immediate charge as requested (PUT /cob/{txid}).
class TPixCobSolicitada {
public:
    int expiracao = 0;
    TPixDevedor devedor;
    double valorOriginal = 0;
    bool modalidadeAlteracao = false;
    QString chave, solicitacaoPagador;
    void Clear() { *this = TPixCobSolicitada(); }
    TPixJson ToJSON() const;
};

struct TPixModalidadeValor {
    int modalidade = 0;
    double valorPerc = 0;
};

struct TPixDescontoDataFixa {
    QDate data;
    double valorPerc = 0;
};

// Due-date charge as requested (PUT /cobv/{txid}).
class TPixCobVSolicitada {
public:
    QDate dataDeVencimento;
    int validadeAposVencimento = -1;
    TPixDevedor devedor;
    double valorOriginal = 0;
    TPixModalidadeValor multa, juros;
    int descontoModalidade = 0;
    double descontoValorPerc = 0;
    QList<TPixDescontoDataFixa> descontoDataFixa;
    QString chave;
    void Clear() { *this = TPixCobVSolicitada(); }
    TPixJson ToJSON() const;
};

// Revision of a due-date charge (PATCH /cobv/{txid}).
class TPixCobVRevisada {
public:
    TPixStatusCobranca status = stcNENHUM;
    void Clear() { status = stcNENHUM; }
    TPixJson ToJSON() const;
};

struct TPixPix {
    QString endToEndId, txid, infoPagador;
    double valor = 0;
    QDateTime horario;
};

// A charge as the PSP answers it (creation and consultation).
class TPixCobCompleta {
public:
    QString txid, chave, pixCopiaECola;
    int revisao = 0;
    TPixStatusCobranca status = stcNENHUM;
    TPixLocationCompleta loc;
    TPixDevedor devedor;
    QString valorOriginal;        // as the PSP wrote it
    QList<TPixPix> pix;
    TPixJson json;                // the whole document
    void Clear() { *this = TPixCobCompleta(); }
    void ReadJSON(const TPixJson& j);
    QString AsJSON() const { return json.is_null() ? QString() : QString::fromStdString(json.dump()); }
};
