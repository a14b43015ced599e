/*
 * Answers whether a taxpayer's registration with the state is active and keeps the registry data
 * that came with the answer. ConsultaCNPJ resets the object, has ConsultaCadastroSefaz fetch and
 * parse one answer into a local record, and then turns its status into a result code. The fetch
 * reads the company's settings first, prefers a cached answer and otherwise goes through the
 * channel that the settings select. Status 111 is read as a single registration; status 112 sends
 * the raw answer to analisaVarios, which walks through its registrations. Failures travel as a
 * reason text with an empty status, so the result stays -1, or becomes 9 when the channel reports
 * a communication failure.
 */
#include "services/CadastroSefaz.h"

#include "services/WS_CEP.h"

#include "platform/core/Errors.h"
#include "platform/core/Instalacao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/http/HttpClient.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Fallback of TempoLimiteSefazMs, in milliseconds: 12 seconds, applied both to connecting and to
// the request.
constexpr int kSefazTempoPadraoMs = 12000;
// Longest answer kept in the cache; longer ones are used but asked again next time.
constexpr qsizetype kSefazMaiorCache = 4000;

// Names of the character references an answer may carry: the markup ones and the Latin-1 letters
// and signs (U+00A0 to U+00FF in order).
const QHash<QString, char32_t>& sefazEntidades()
{
    // Built on first use and then shared; callers receive a reference to it.
    static const QHash<QString, char32_t> tabela = [] {
        // Lookup is case-sensitive, which matters for the letters: Ccedil and ccedil are different
        // entries.
        QHash<QString, char32_t> t{{QStringLiteral("amp"), U'&'},
                                   {QStringLiteral("lt"), U'<'},
                                   {QStringLiteral("gt"), U'>'},
                                   {QStringLiteral("quot"), U'"'},
                                   {QStringLiteral("apos"), U'\''}};
        // The position in this list is the character's code, so a name must not be moved, added or
        // removed. Counting starts at U+00A0: Agrave is at index 32 and gets U+00C0, and yuml, at
        // index 95, gets U+00FF.
        static const char* const latin1[] = {
            "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
            "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para",
            "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave",
            "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc",
            "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc",
            "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN",
            "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave",
            "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve",
            "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml",
            "yacute", "thorn", "yuml"};
        char32_t c = 0xA0;
        for (const char* nome : latin1)
            t.insert(QString::fromLatin1(nome), c++);
        return t;
    }();
    return tabela;
}

// Decides whether a numeric or named reference may become a character. Values above the Unicode
// range and surrogate halves are refused because they are not characters on their own.
bool sefazCaracterAceito(char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    // Control characters are refused too, tab and line breaks included, so decoded names and
    // addresses stay on one line.
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

// The company's e-document settings; false when the company has none.
bool sefazLeParametros(double codigoEmpresa, TParametrosEDoc& p)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, "
                                     "p.edoc_senha, p.mensageiro, e.uf, e.codigo_empresa"),
                      QStringLiteral("  from torva_fis.empresa e, torva_nfe.parametros p"),
                      QStringLiteral(" where e.codigo_empresa = p.codigo_empresa"),
                      QStringLiteral("   and e.codigo_empresa = :codigo_empresa")});
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    q.Open();
    // The inner join gives no row when either the company or its settings row is missing; p is
    // then left untouched.
    if (q.IsEmpty())
        return false;
    p.cnpj = q.FieldByName(QStringLiteral("cnpj")).AsString();
    p.uf = q.FieldByName(QStringLiteral("uf")).AsString();
    p.host = q.FieldByName(QStringLiteral("edoc_host")).AsString();
    p.porta = q.FieldByName(QStringLiteral("edoc_porta")).AsString();
    p.grupo = q.FieldByName(QStringLiteral("edoc_grupo")).AsString();
    p.usuario = q.FieldByName(QStringLiteral("edoc_usuario")).AsString();
    p.senha = q.FieldByName(QStringLiteral("edoc_senha")).AsString();
    p.mensageiro = q.FieldByName(QStringLiteral("mensageiro")).AsString();
    return true;
}

// The presence of a cStat value is what marks a text as a real registry answer. It is asked both
// before storing in the cache and after reading from it.
bool sefazTemCStat(const QString& texto)
{
    return !GetValueTag(u"cStat", texto).isEmpty();
}

// A fresh cached answer of the document and state (a day old at most, with a cStat); empty when
// there is none.
QString sefazCache(const QString& cnpj, const QString& uf)
{
    cg::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("select xml from torva.cache_cadastro"),
                      QStringLiteral(" where cnpj = :pCNPJ and uf = :pUF"),
                      QStringLiteral("   and data >= localtimestamp - interval '1 day'")});
    q.ParamByName(QStringLiteral("pCNPJ")).setAsString(cnpj);
    q.ParamByName(QStringLiteral("pUF")).setAsString(uf);
    q.Open();
    // A row without a cStat is skipped, not returned, so the caller asks the channel instead of
    // reusing it.
    for (; !q.Eof(); q.Next()) {
        const QString xml = q.FieldByName(QStringLiteral("xml")).AsString();
        if (sefazTemCStat(xml))
            return xml;
    }
    return {};
}

// Stores the answer as the key's only row, after the rows of two days and more are gone; on a
// session of its own, committed at once, so a save that is refused afterwards keeps it.
void sefazGravaCache(const QString& cnpj, const QString& uf, const QString& xml)
{
    cg::Database propria;
    propria.OpenClone(cg::Database::require(QStringLiteral("Data_Base")));
    // Runs one statement on the separate session. The two flags say which parameters the statement
    // names, so that only those are bound.
    const auto comando = [&](const QStringList& linhas, bool chave, bool texto) {
        cg::Query q;
        q.setDatabase(&propria);
        q.SQL().setLines(linhas);
        if (chave) {
            q.ParamByName(QStringLiteral("pCNPJ")).setAsString(cnpj);
            q.ParamByName(QStringLiteral("pUF")).setAsString(uf);
        }
        if (texto)
            q.ParamByName(QStringLiteral("pXML")).setAsString(xml);
        q.ExecSQL();
    };
    cg::Transaction t(propria);
    // The purge cuts at midnight: on the 10th it removes rows stamped up to 00:00 on the 8th. It
    // only limits the table's size, since sefazCache already ignores rows older than 24 hours.
    comando({QStringLiteral("delete from torva.cache_cadastro where data <= current_date - 2")}, false, false);
    // Deleting the key before the insert keeps one row per document and state. Both are in the
    // same transaction, so other sessions do not see the key without its row in between.
    comando({QStringLiteral("delete from torva.cache_cadastro where cnpj = :pCNPJ and uf = :pUF")}, true, false);
    // The insert gives no value for data, so the table has to supply it; sefazCache finds rows by
    // that column.
    comando({QStringLiteral("insert into torva.cache_cadastro (cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML)")}, true,
            true);
    t.commit();
}

QString sefazMensagem(const std::exception& e)
{
    // The library's own error carries its text in message(); for other exceptions what() is read
    // as UTF-8.
    if (const auto* erro = dynamic_cast<const cg::Error*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

// Registry address with its complement: xLgr, and ", " xCpl when there is one.
QString sefazEndereco(QStringView bloco)
{
    // The tag is cut out first and decoded afterwards. Decoding the block first could turn escaped
    // text into angle brackets and confuse the tag search.
    QString endereco = DecodificaHtml(GetValueTag(u"xLgr", bloco));
    const QString complemento = DecodificaHtml(GetValueTag(u"xCpl", bloco));
    if (!complemento.isEmpty())
        endereco += QStringLiteral(", ") + complemento;
    return endereco;
}

} // namespace

QString NomeDocumento(TTipoDocumentoConsulta tipo)
{
    switch (tipo) {
    case tdIE:
        return QStringLiteral("IE");
    case tdCPF:
        return QStringLiteral("CPF");
    case tdCNPJ:
        // CNPJ leaves the switch and shares the final return, which also answers for a value
        // outside the enumeration.
        break;
    }
    return QStringLiteral("CNPJ");
}

// Text between the first opening and the first closing tag of that name. The match is exact and
// case-sensitive, so an opening tag with attributes is not found. A missing element and an empty
// one both give an empty string, and references are not decoded here.
QString GetValueTag(QStringView Tag, QStringView XML)
{
    const QString abre = QLatin1Char('<') + Tag.toString() + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + Tag.toString() + QLatin1Char('>');
    const qsizetype inicio = XML.indexOf(abre);
    const qsizetype fim = XML.indexOf(fecha);
    // The last test refuses a closing tag that stands before the end of the opening one, which
    // would give a negative length. For a cStat of 111 at the start of the text, the opening tag
    // takes 7 characters and the closing one is at 10, so 3 characters are taken from position 7.
    if (inicio < 0 || fim < 0 || fim < inicio + abre.size())
        return {};
    return XML.mid(inicio + abre.size(), fim - inicio - abre.size()).toString();
}

bool FindString(QStringView SubString, QStringView Text)
{
    return Text.contains(SubString);
}

// Decodes in a single pass and never rescans its own output: an escaped ampersand followed by
// "lt;" comes out as the text of a reference, not as a less-than sign.
QString DecodificaHtml(QStringView texto)
{
    QString out;
    out.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto[i];
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype fim = texto.indexOf(QLatin1Char(';'), i + 1);
        // A reference is short; a lone "&" stays as it is.
        if (fim < 0 || fim - i > 12) {
            out += c;
            ++i;
            continue;
        }
        // The distance limit of 12 leaves room for names of up to 11 characters, numeric forms
        // included.
        const QStringView nome = texto.mid(i + 1, fim - i - 1);
        bool conhecido = false;
        char32_t codigo = 0;
        if (nome.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Both numeric forms are read: "#231" as decimal and "#xE7" as hexadecimal, each
            // giving the same letter. The prefix length, 1 or 2, also decides whether any digits
            // follow.
            const bool hexa = nome.size() > 1 && (nome[1] == QLatin1Char('x') || nome[1] == QLatin1Char('X'));
            const qulonglong v = nome.mid(hexa ? 2 : 1).toULongLong(&ok, hexa ? 16 : 10);
            conhecido = ok && nome.size() > (hexa ? 2 : 1);
            // The value is capped before it is narrowed to 32 bits. Otherwise 4294967361 would
            // wrap around to 65 and become the letter A; capped to 0x110000, it is refused by
            // sefazCaracterAceito.
            codigo = v > 0x110000 ? 0x110000 : char32_t(v);
        } else {
            const auto it = sefazEntidades().constFind(nome.toString());
            conhecido = it != sefazEntidades().constEnd();
            if (conhecido)
                codigo = it.value();
        }
        // Only the ampersand is copied and the scan resumes right after it. In "A & B" followed by
        // a valid reference, the first candidate name runs into that reference, and skipping to
        // the semicolon would leave it undecoded.
        if (!conhecido) {
            out += c;
            ++i;
            continue;
        }
        // A recognised reference to a refused character disappears from the text, whereas an
        // unknown reference stays as written.
        if (sefazCaracterAceito(codigo))
            out += QString::fromUcs4(&codigo, 1);
        i = fim + 1;
    }
    return out;
}

QString LimpaExcecao(QString texto)
{
    // The order counts because the removal ignores case: taking out "EXCEPTION" first would break
    // the longer name and leave "EspdManNFe" behind.
    for (const char* marca : {"EspdManNFeException", "EXCEPTION", "|", ";"})
        texto.remove(QLatin1String(marca), Qt::CaseInsensitive);
    return texto;
}

QString TParametrosEDoc::base() const
{
    // A host that already starts with "http", which covers https, keeps its scheme. Trimming
    // serves only this test; the host goes into the address as stored, and the port is always
    // appended.
    const QString prefixo = host.trimmed().left(4) == QLatin1String("http") ? QString() : QStringLiteral("http://");
    return prefixo + host + QLatin1Char(':') + porta;
}

int TempoLimiteSefazMs()
{
    bool ok = false;
    const int valor = ConfiguracaoInstalacao(QStringLiteral("sefaz/timeout_ms")).trimmed().toInt(&ok);
    // A missing, non-numeric, zero or negative setting falls back to the default.
    return ok && valor > 0 ? valor : kSefazTempoPadraoMs;
}

QString TCanalEDoc::Endereco(const TParametrosEDoc& p, const QString& CNPJ, const QString& UF)
{
    // Every value taken from settings or the caller is percent-encoded, so a "&" or a space in a
    // group name cannot split the query. In the address, cnpj is the company asking and
    // CNPJConsCad the document being asked about.
    const auto v = [](const QString& s) { return QString::fromLatin1(cg::percentEncode(s)); };
    return p.base() + QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=") + v(p.grupo) + QStringLiteral("&cnpj=")
        + v(p.cnpj) + QStringLiteral("&CNPJConsCad=") + v(CNPJ) + QStringLiteral("&UF=") + v(UF);
}

// Makes one request and returns either the body or a reason. Its failures leave the communication
// flag false, so an unreachable manager ends as -1 in ConsultaCNPJ, not as 9.
TRespostaCanal TCanalEDoc::Consulta(const TParametrosEDoc& p, const QString& CNPJ, const QString& UF)
{
    cg::HttpClient http;
    cg::HttpSettings& ajustes = http.settings();
    ajustes.caFile = ConfiguracaoInstalacao(QStringLiteral("sefaz/ca_file")).trimmed();
    ajustes.connectTimeoutMs = TempoLimiteSefazMs();
    ajustes.timeoutMs = TempoLimiteSefazMs();
    // Redirects are not followed, so a 3xx answer fails the status range test below and is
    // reported by its status line.
    ajustes.maxRedirects = 0;
    cg::HttpRequest pedido;
    pedido.url = Endereco(p, CNPJ, UF);
    // Only the value "M" adds the headers and the login; with other values the request carries
    // just the address.
    if (p.mensageiro == QLatin1String("M")) {
        // The manager's own login: sent to it alone, never written anywhere.
        pedido.headers = {"encode: true", "cnpj: " + p.cnpj.toUtf8(), "grupo: " + p.grupo.toUtf8()};
        ajustes.basicUser = p.usuario;
        ajustes.basicPassword = p.senha.toUtf8();
    }
    const cg::HttpResponse resposta = http.send(pedido);
    // A manager that echoes the login (plain, base64 or encoded) never has it shown, logged or
    // cached: every text of the answer loses it here.
    if (!resposta.completed)
        return {false, http.hideCredentials(resposta.error), false};
    if (resposta.status < 200 || resposta.status > 299)
        return {false, http.hideCredentials(QString::fromUtf8(resposta.statusLine)), false};
    return {true, http.hideCredentials(QString::fromUtf8(resposta.body)), false};
}

TRespostaCanal TCanalNFe::Consulta(const TParametrosEDoc&, const QString&, const QString&)
{
    // This channel contacts nothing and reports a communication failure at once, which
    // ConsultaCNPJ turns into result 9.
    return {false, QStringLiteral("canal NF-e indisponível"), true};
}

std::unique_ptr<ICanalCadastro> CanalPadrao(const QString& mensageiro)
{
    // Only "N" selects the NF-e channel; any other value, an empty one included, uses the eDoc
    // manager.
    if (mensageiro == QLatin1String("N"))
        return std::make_unique<TCanalNFe>();
    return std::make_unique<TCanalEDoc>();
}

// Both arguments may be empty: without a progress callback the messages are dropped, and without a
// channel factory CanalPadrao is used. A factory passed in receives the company's mensageiro and
// replaces that choice.
TConsultaCadastro::TConsultaCadastro(Progresso progresso, FabricaCanalCadastro canal)
    : progresso_(std::move(progresso)), canal_(canal ? std::move(canal) : FabricaCanalCadastro(CanalPadrao))
{
}

void TConsultaCadastro::progresso(const QString& texto)
{
    if (progresso_)
        progresso_(texto);
}

void TConsultaCadastro::Inicializa()
{
    // The communication flag outlives the reset; ConsultaCNPJ overwrites it at its end with the
    // flag of the new consult.
    const bool falha = XMLCadastro.FalhaComunicacao;
    XMLCadastro = TXMLCadastro();
    XMLCadastro.FalhaComunicacao = falha;
    Resultado = -1;
}

// Copies from XMLCadastro, so it must run after the fields are filled, the formatted CEP included.
// The separators are written even around empty parts.
void TConsultaCadastro::preencheRotulos()
{
    Rotulos.nome = XMLCadastro.Nome;
    Rotulos.endereco = XMLCadastro.Endereco + QLatin1Char(' ') + XMLCadastro.Numero + QLatin1Char(' ')
        + XMLCadastro.Bairro + QLatin1Char(' ') + XMLCadastro.Cidade + QLatin1Char('-') + XMLCadastro.UF;
    Rotulos.cep = XMLCadastro.CEP;
}

QString TConsultaCadastro::cidade(QStringView bloco, const QString& uf)
{
    QString nome;
    if (FindString(u"<xMun>", bloco))
        nome = DecodificaHtml(GetValueTag(u"xMun", bloco));
    // The municipality code is the fallback for a name that is absent, empty or just "-". With no
    // code in the block, the "-" itself is returned.
    if ((nome.isEmpty() || nome == QLatin1String("-")) && FindString(u"<cMun>", bloco)) {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines({QStringLiteral("select descricao from torva_fin.cidade"),
                          QStringLiteral(" where codigo_municipio_ibge = :cmun and uf = :uf")});
        bool ok = false;
        const double codigo = GetValueTag(u"cMun", bloco).trimmed().toDouble(&ok);
        // A code that is not a number gives an empty city without running the query.
        if (!ok)
            return {};
        q.ParamByName(QStringLiteral("cmun")).setAsFloat(codigo);
        q.ParamByName(QStringLiteral("uf")).setAsString(uf);
        q.Open();
        nome = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("descricao")).AsString();
    }
    return nome;
}

// Fills Cadastro from the cache or from the channel. Standard exceptions do not leave it: they
// become MotivoRetorno with an empty status, so callers must look at SituacaoRetorno and not wait
// for an exception.
void TConsultaCadastro::ConsultaCadastroSefaz(double CodigoEmpresa, const QString& CNPJ, const QString& UF,
                                              TXMLCadastro& Cadastro)
{
    Cadastro.FalhaComunicacao = false;
    // Clearing both statuses is what makes a failure visible, since the caller's tests for 111 and
    // 112 then fail.
    const auto falha = [&](const QString& motivo) {
        Cadastro.SituacaoCadastro.clear();
        Cadastro.SituacaoRetorno.clear();
        Cadastro.MotivoRetorno = motivo;
    };
    try {
        // The order's company's settings: the consult is made on its behalf.
        TParametrosEDoc parametros;
        if (!sefazLeParametros(CodigoEmpresa, parametros)) {
            falha(QStringLiteral("Parametros NFE não configurado para a empresa"));
            return;
        }
        // A cached answer skips the channel altogether and follows the same parsing path below.
        // The cache is keyed by document and state only, so one company's answer also serves
        // another.
        QString resposta = sefazCache(CNPJ, UF);
        if (resposta.isEmpty()) {
            const std::unique_ptr<ICanalCadastro> canal = canal_(parametros.mensageiro);
            const TRespostaCanal r = canal->Consulta(parametros, CNPJ, UF);
            if (!r.ok) {
                Cadastro.FalhaComunicacao = r.falhaComunicacao;
                falha(r.falhaComunicacao ? QStringLiteral("Falha ao Consultar Cliente ") + r.texto : r.texto);
                return;
            }
            resposta = r.texto;
            // Set before the cache write so that the answer is kept in the record even if that
            // write throws.
            Cadastro.XML = resposta;
            if (resposta.size() <= kSefazMaiorCache && sefazTemCStat(resposta))
                sefazGravaCache(CNPJ, UF, resposta);
        }
        Cadastro.XML = resposta;
        // A channel can succeed and still deliver an error text. These marks are matched
        // case-sensitively, and the cleaned text becomes the reason.
        if (FindString(u"EXCEPTION", resposta) || FindString(u"EspdManNFeException", resposta)) {
            falha(LimpaExcecao(resposta));
            return;
        }
        // Only the first registration is taken here, while cStat and xMotivo are looked up in the
        // whole answer. When there are several, analisaVarios reads them again from the raw text.
        const QString infCad = GetValueTag(u"infCad", resposta);
        Cadastro.SituacaoCadastro = GetValueTag(u"cSit", infCad);
        Cadastro.SituacaoRetorno = GetValueTag(u"cStat", resposta);
        Cadastro.MotivoRetorno = GetValueTag(u"xMotivo", resposta);
        Cadastro.Nome = DecodificaHtml(GetValueTag(u"xNome", infCad));
        Cadastro.Fantasia = DecodificaHtml(GetValueTag(u"xFant", infCad));
        Cadastro.CNPJ = GetValueTag(u"CNPJ", infCad);
        Cadastro.IE = GetValueTag(u"IE", infCad);
        Cadastro.Endereco = sefazEndereco(infCad);
        Cadastro.Numero = GetValueTag(u"nro", infCad);
        Cadastro.Bairro = DecodificaHtml(GetValueTag(u"xBairro", infCad));
        Cadastro.UF = GetValueTag(u"UF", infCad);
        // Needs the UF assigned just above, because the municipality lookup filters by it.
        Cadastro.Cidade = cidade(infCad, Cadastro.UF);
        QString cep = GetValueTag(u"CEP", infCad);
        // Reduces the code to digits, "01310-100" to "01310100"; ConsultaCNPJ passes it through
        // CepComHifen later.
        cep.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        Cadastro.CEP = cep;
        Cadastro.RegimeApuracao = GetValueTag(u"xRegApur", infCad);
        Cadastro.CNAE = GetValueTag(u"CNAE", infCad);
    } catch (const std::exception& e) {
        falha(sefazMensagem(e));
    }
}

// Chooses one registration among several and leaves it in XMLCadastro. Returns 0 for an active
// one, 1 when the one it stopped at, or the last one read, is not active, and -1 when the answer
// lists none. Database errors pass to the caller.
int TConsultaCadastro::analisaVarios(const QString& CNPJ, const QString& resposta)
{
    // The state registration stored for the document among the customers.
    QString ieCliente;
    {
        cg::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines({QStringLiteral("select torva.so_numero(c.inscricao_estadual) inscricao_estadual"),
                          QStringLiteral("  from torva_fin.cliente c"),
                          QStringLiteral(" where torva.so_numero(c.cgc) = torva.so_numero(:CNPJ)")});
        q.ParamByName(QStringLiteral("CNPJ")).setAsString(CNPJ);
        q.Open();
        // Without a customer row ieCliente stays empty, and an inactive registration then ends the
        // search only if its own IE is empty.
        if (!q.IsEmpty())
            ieCliente = q.FieldByName(QStringLiteral("inscricao_estadual")).AsString();
    }
    static const QString abre = QStringLiteral("<infCad>");
    static const QString fecha = QStringLiteral("</infCad>");
    const QStringView texto(resposta);
    // An answer of several registrations that lists none confirms nothing.
    int resultado = -1;
    qsizetype pos = 0;
    // Each registration is read where it stands; the rest of the answer is never copied.
    while (pos < texto.size()) {
        const QStringView resto = texto.mid(pos);
        const qsizetype inicio = resto.indexOf(abre);
        const qsizetype fim = resto.indexOf(fecha);
        if (inicio >= 0) {
            // Positions are relative to the remaining text. A registration that is never closed is
            // read up to the end of the answer, and the loop then stops for lack of a closing tag.
            const QStringView bloco = fim >= inicio ? resto.mid(inicio, fim + fecha.size() - inicio) : resto.mid(inicio);
            XMLCadastro.SituacaoCadastro = GetValueTag(u"cSit", bloco);
            XMLCadastro.Nome = DecodificaHtml(GetValueTag(u"xNome", bloco));
            XMLCadastro.Fantasia = DecodificaHtml(GetValueTag(u"xFant", bloco));
            XMLCadastro.CNPJ = GetValueTag(u"CNPJ", bloco);
            XMLCadastro.IE = GetValueTag(u"IE", bloco);
            XMLCadastro.RegimeApuracao = GetValueTag(u"xRegApur", bloco);
            XMLCadastro.CNAE = GetValueTag(u"CNAE", bloco);
            XMLCadastro.UF = GetValueTag(u"UF", bloco);
            if (FindString(u"<ender>", bloco)) {
                XMLCadastro.Endereco = sefazEndereco(bloco);
                XMLCadastro.Numero = GetValueTag(u"nro", bloco);
                XMLCadastro.Bairro = DecodificaHtml(GetValueTag(u"xBairro", bloco));
                XMLCadastro.Cidade = cidade(bloco, XMLCadastro.UF);
                XMLCadastro.CEP = CepComHifen(GetValueTag(u"CEP", bloco));
                preencheRotulos();
            }
            resultado = XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
            // Stops at the first active registration or at the customer's own. With an inactive
            // one, then the customer's inactive one, then an active one, it stops at the second
            // with 1; without a customer match it would reach the third and give 0.
            if (resultado == 0 || XMLCadastro.IE == ieCliente)
                break;
        }
        if (fim < 0)
            break;
        // Moves past the closing tag, so each turn advances and the loop must end.
        pos += fim + fecha.size();
    }
    return resultado;
}

int TConsultaCadastro::ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF)
{
    progresso(QStringLiteral("Incializando variáveis de ambiente"));
    Inicializa();
    TipoDocumento = tdCNPJ;
    Documento = CNPJ;
    progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));
    // The answer is gathered apart from XMLCadastro. Only the raw text, status and reason are
    // copied at first; the registration data follows only under status 111, so a failed consult
    // leaves those fields blank.
    TXMLCadastro local;
    try {
        ConsultaCadastroSefaz(CodigoEmpresa, Documento, UF, local);
        XMLCadastro.XML = local.XML;
        XMLCadastro.SituacaoRetorno = local.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = local.MotivoRetorno;
        progresso(QStringLiteral("Analisando retorno"));
        progresso(QStringLiteral("Retorno: ") + XMLCadastro.SituacaoRetorno + QStringLiteral(" - ")
                  + XMLCadastro.MotivoRetorno);
    } catch (const std::exception&) {
        // With the status empty neither branch below applies, and the result stays -1.
        XMLCadastro.SituacaoRetorno.clear();
        progresso(QStringLiteral("Conexão com eDoc falhou"));
    }
    int resultado = -1;
    if (XMLCadastro.SituacaoRetorno == QLatin1String("111")) {
        XMLCadastro.SituacaoCadastro = local.SituacaoCadastro;
        XMLCadastro.Nome = local.Nome;
        XMLCadastro.Fantasia = local.Fantasia;
        XMLCadastro.CNPJ = local.CNPJ;
        XMLCadastro.IE = local.IE;
        XMLCadastro.Endereco = local.Endereco;
        XMLCadastro.Numero = local.Numero;
        XMLCadastro.Bairro = local.Bairro;
        XMLCadastro.Cidade = local.Cidade;
        XMLCadastro.CEP = CepComHifen(local.CEP);
        XMLCadastro.UF = local.UF;
        XMLCadastro.RegimeApuracao = local.RegimeApuracao;
        XMLCadastro.CNAE = local.CNAE;
        preencheRotulos();
        // A cSit of exactly "1" counts as active and gives 0; any other value, a missing one
        // included, gives 1.
        resultado = XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
    } else if (XMLCadastro.SituacaoRetorno == QLatin1String("112")) {
        try {
            // Works from the raw text, because local holds only the first registration's fields.
            resultado = analisaVarios(CNPJ, local.XML);
        } catch (const std::exception& e) {
            // An error halfway through, such as a failed city lookup, discards the partial result
            // and replaces the registry's reason with the error text.
            XMLCadastro.MotivoRetorno = sefazMensagem(e);
            resultado = -1;
        }
    }
    XMLCadastro.FalhaComunicacao = local.FalhaComunicacao;
    // Comes last so that a communication failure overrides whatever was concluded above; the
    // stored and the returned result are the same.
    if (local.FalhaComunicacao)
        resultado = 9;
    Resultado = resultado;
    return resultado;
}
