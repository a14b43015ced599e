/*
 * Converts PIX API documents between JSON and the program's structures. Reading is tolerant:
 * members pass through a text helper that yields an empty string when they are absent or null, and
 * readers reset old content so nothing survives from an earlier answer. Writing leaves optional
 * members out when they are unset, so the zero, empty or -1 defaults carry meaning. Only malformed
 * JSON text raises an exception here; a well-formed document of the wrong shape gives empty
 * fields.
 */
#include "bank_slips/pix/PixSchemas.h"

#include "bank_slips/pix/PixBase.h"
#include "platform/core/JsonLimitado.h"

namespace pix {

QString ParaTexto(const TPixJson& j, const char* nome)
{
    // The presence test must come first: indexing a const JSON object with a missing key is
    // undefined behaviour.
    if (!j.is_object() || !j.contains(nome) || j[nome].is_null())
        return {};
    const TPixJson& v = j[nome];
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    // Other types are returned as their JSON text, so 404 and "404" both read as "404" and callers
    // can convert either form to a number.
    return QString::fromStdString(v.dump());
}

QString StatusParaTexto(TPixStatusCobranca s)
{
    switch (s) {
    case stcATIVA: return QStringLiteral("ATIVA");
    case stcCONCLUIDA: return QStringLiteral("CONCLUIDA");
    case stcREMOVIDA_PELO_USUARIO_RECEBEDOR: return QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR");
    case stcREMOVIDA_PELO_PSP: return QStringLiteral("REMOVIDA_PELO_PSP");
    default: return {};
    }
}

TPixStatusCobranca TextoParaStatus(const QString& s)
{
    // Reuses the writing table in reverse, ignoring case, so a new status must be added both there
    // and to this list. Unknown or empty text gives `stcNENHUM`.
    for (TPixStatusCobranca st : {stcATIVA, stcCONCLUIDA, stcREMOVIDA_PELO_USUARIO_RECEBEDOR, stcREMOVIDA_PELO_PSP})
        if (s.compare(StatusParaTexto(st), Qt::CaseInsensitive) == 0)
            return st;
    return stcNENHUM;
}

QString TipoCobParaTexto(TPixTipoCobranca t)
{
    return t == tcoCob ? QStringLiteral("cob") : t == tcoCobV ? QStringLiteral("cobv") : QString();
}

TPixTipoCobranca TextoParaTipoCob(const QString& s)
{
    // Unlike the status, this match is case-sensitive: "COB" gives `tcoNenhuma`.
    return s == QLatin1String("cob") ? tcoCob : s == QLatin1String("cobv") ? tcoCobV : tcoNenhuma;
}

QDateTime LerDataHora(const QString& s)
{
    // An offset in the text is honoured before conversion: 12:00:00Z becomes 09:00 on a machine at
    // UTC-3. Unreadable text gives a null date-time.
    QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
    return d.isValid() ? d.toLocalTime() : QDateTime();
}

TPixJson LerJSON(const QByteArray& texto)
{
    try {
        // The view refers to the caller's bytes without copying them. The handlers below run from
        // specific to general, since `parse_error` derives from `exception` and would otherwise
        // lose its position.
        return cg::lerJsonLimitado<TPixJson>(std::string_view(texto.constData(), size_t(texto.size())));
    } catch (const cg::JsonProfundoDemais&) {
        throw EPixException(QStringLiteral("JSON aninhado além de %1 níveis (%2 bytes)")
                                .arg(cg::kProfundidadeJson)
                                .arg(texto.size()));
    } catch (const nlohmann::json::parse_error& e) {
        // The reader's own message quotes the text read, which may be a token or other secret of
        // the answer: only where the text stops being JSON is told.
        throw EPixException(QStringLiteral("JSON inválido na posição %1 da resposta (%2 bytes)")
                                .arg(qulonglong(e.byte))
                                .arg(texto.size()));
    } catch (const nlohmann::json::exception&) {
        throw EPixException(QStringLiteral("JSON inválido (%1 bytes)").arg(texto.size()));
    }
}

} // namespace pix

using pix::ParaTexto;

void TPixProblema::ReadJSON(const TPixJson& j)
{
    // Clearing before the type test means that an answer which is not an object leaves an empty
    // problem, not the previous one.
    Clear();
    if (!j.is_object())
        return;
    type_uri = ParaTexto(j, "type");
    title = ParaTexto(j, "title");
    status = ParaTexto(j, "status").toInt();
    detail = ParaTexto(j, "detail");
    correlationId = ParaTexto(j, "correlationId");
    if (j.contains("violacoes") && j["violacoes"].is_array())
        for (const TPixJson& v : j["violacoes"])
            violacoes.append({ParaTexto(v, "razao"), ParaTexto(v, "propriedade"), ParaTexto(v, "valor")});
}

QString TPixProblema::Descricao() const
{
    // Empty parts are skipped, and a detail equal to the title is not repeated: status 400 with
    // title and detail both "Invalid" gives "400 - Invalid". Violations follow as "property:
    // reason".
    QStringList partes;
    if (status)
        partes.append(QString::number(status));
    if (!title.isEmpty())
        partes.append(title);
    if (!detail.isEmpty() && detail != title)
        partes.append(detail);
    for (const TPixViolacao& v : violacoes)
        partes.append(QStringLiteral("%1: %2").arg(v.propriedade, v.razao));
    return partes.join(QStringLiteral(" - "));
}

QString TPixLocationCobSolicitada::AsJSON() const
{
    TPixJson j = TPixJson::object();
    // With no type chosen the result is "{}", not an empty string.
    if (tipoCob != tcoNenhuma)
        j["tipoCob"] = pix::TipoCobParaTexto(tipoCob).toStdString();
    return QString::fromStdString(j.dump());
}

void TPixLocationCompleta::Clear()
{
    // `IsBacen` is not read from the document, so it is carried across the reset; otherwise each
    // read would put it back to true.
    const bool bacen = IsBacen;
    *this = TPixLocationCompleta();
    IsBacen = bacen;
}

void TPixLocationCompleta::ReadJSON(const TPixJson& j)
{
    Clear();
    if (!j.is_object())
        return;
    id = ParaTexto(j, "id").toLongLong();
    txId = ParaTexto(j, "txid");
    location = ParaTexto(j, "location");
    criacao = pix::LerDataHora(ParaTexto(j, "criacao"));
    tipoCob = pix::TextoParaTipoCob(ParaTexto(j, "tipoCob"));
}

void TPixDevedor::WriteJSON(TPixJson& destino) const
{
    // Returns without touching `destino`, so an empty debtor produces no "devedor" member at all.
    if (Vazio())
        return;
    TPixJson d = TPixJson::object();
    if (!cpf.isEmpty())
        d["cpf"] = cpf.toStdString();
    if (!cnpj.isEmpty())
        d["cnpj"] = cnpj.toStdString();
    if (!nome.isEmpty())
        d["nome"] = nome.toStdString();
    destino["devedor"] = d;
}

void TPixDevedor::ReadJSON(const TPixJson& j)
{
    // All three fields are overwritten, with empty text where a member is missing, so no prior
    // clear is needed.
    cpf = ParaTexto(j, "cpf");
    cnpj = ParaTexto(j, "cnpj");
    nome = ParaTexto(j, "nome");
}

TPixJson TPixCobSolicitada::ToJSON() const
{
    TPixJson j = TPixJson::object();
    // The double braces build a nested object from a key and value pair. The expiry is sent even
    // when 0, unlike the key and the payer message below.
    j["calendario"] = {{"expiracao", expiracao}};
    devedor.WriteJSON(j);
    // The amount is sent as text, and the permission to change it as 1 or 0 instead of a JSON
    // boolean.
    j["valor"] = {{"original", pix::ValorParaTexto(valorOriginal).toStdString()},
                  {"modalidadeAlteracao", modalidadeAlteracao ? 1 : 0}};
    if (!chave.isEmpty())
        j["chave"] = chave.toStdString();
    if (!solicitacaoPagador.isEmpty())
        j["solicitacaoPagador"] = solicitacaoPagador.toStdString();
    return j;
}

namespace {

// Fine and interest: modality and value, each left out when 0; nothing when both are.
void modalidadeValor(TPixJson& valor, const char* nome, const TPixModalidadeValor& m)
{
    TPixJson o = TPixJson::object();
    if (m.modalidade != 0)
        o["modalidade"] = m.modalidade;
    if (m.valorPerc != 0)
        o["valorPerc"] = pix::ValorParaTexto(m.valorPerc).toStdString();
    if (!o.empty())
        valor[nome] = o;
}

} // namespace

TPixJson TPixCobVSolicitada::ToJSON() const
{
    TPixJson j = TPixJson::object();
    TPixJson cal = TPixJson::object();
    if (dataDeVencimento.isValid())
        cal["dataDeVencimento"] = dataDeVencimento.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Here 0 is a real value and is sent; only a negative number, such as the default -1, omits
    // the member.
    if (validadeAposVencimento >= 0)
        cal["validadeAposVencimento"] = validadeAposVencimento;
    j["calendario"] = cal;
    devedor.WriteJSON(j);
    TPixJson valor = TPixJson::object();
    valor["original"] = pix::ValorParaTexto(valorOriginal).toStdString();
    modalidadeValor(valor, "multa", multa);
    modalidadeValor(valor, "juros", juros);
    // Modality 0 means no discount, whatever the other discount fields hold. Otherwise a non-empty
    // list of dated discounts takes precedence and `descontoValorPerc` is ignored; the single
    // value is sent only when the list is empty.
    if (descontoModalidade != 0) {
        TPixJson d = TPixJson::object();
        d["modalidade"] = descontoModalidade;
        if (!descontoDataFixa.isEmpty()) {
            TPixJson lista = TPixJson::array();
            for (const TPixDescontoDataFixa& f : descontoDataFixa)
                lista.push_back({{"data", f.data.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
                                 {"valorPerc", pix::ValorParaTexto(f.valorPerc).toStdString()}});
            d["descontoDataFixa"] = lista;
        } else {
            d["valorPerc"] = pix::ValorParaTexto(descontoValorPerc).toStdString();
        }
        valor["desconto"] = d;
    }
    j["valor"] = valor;
    if (!chave.isEmpty())
        j["chave"] = chave.toStdString();
    return j;
}

TPixJson TPixCobVRevisada::ToJSON() const
{
    TPixJson j = TPixJson::object();
    // With no status set the revision is an empty object, which asks for no change.
    if (status != stcNENHUM)
        j["status"] = pix::StatusParaTexto(status).toStdString();
    return j;
}

void TPixCobCompleta::ReadJSON(const TPixJson& j)
{
    // The clear also resets this object's own `json`, so `j` must not refer to it: the document
    // would be gone before being read.
    Clear();
    if (!j.is_object())
        return;
    json = j;
    txid = ParaTexto(j, "txid");
    chave = ParaTexto(j, "chave");
    pixCopiaECola = ParaTexto(j, "pixCopiaECola");
    revisao = ParaTexto(j, "revisao").toInt();
    status = pix::TextoParaStatus(ParaTexto(j, "status"));
    if (j.contains("loc"))
        loc.ReadJSON(j["loc"]);
    // Falls back to a top-level "location" when "loc" is absent or has none. This has to follow
    // the read of "loc", which clears the location first.
    if (loc.location.isEmpty())
        loc.location = ParaTexto(j, "location");
    if (j.contains("devedor"))
        devedor.ReadJSON(j["devedor"]);
    // Kept as the text received, whereas the payments below have their amounts converted to
    // numbers.
    if (j.contains("valor"))
        valorOriginal = ParaTexto(j["valor"], "original");
    // Without a "pix" array the list stays empty, meaning the answer reports no payment. Entries
    // keep the order of the answer.
    if (j.contains("pix") && j["pix"].is_array())
        for (const TPixJson& p : j["pix"])
            pix.append({ParaTexto(p, "endToEndId"), ParaTexto(p, "txid"), ParaTexto(p, "infoPagador"),
                        pix::TextoParaValor(ParaTexto(p, "valor")), pix::LerDataHora(ParaTexto(p, "horario"))});
}
