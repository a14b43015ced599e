// The tax-registry consult of a company document: the request to a loopback e-document manager,
// the answers and their results, the day-long cache on a session of its own, hostile answers.
#include "platform/db/Database.h"
#include "services/CadastroSefaz.h"
#include "tests/services/PeerCep.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using cgtest::PeerRequest;
using cgtest::PeerResponse;

// The punctuated form is kept as the cache key: a later test reads the stored row back as this
// text plus the state. The answers below carry the same number as bare digits.
const QString kDocumento = QStringLiteral("11.222.333/0001-81");

// Builds a one-registration answer. A cSit of "1" makes the consult return 0 and "0" makes it
// return 1. The extra text lands just before the closing infCad tag, after the address.
QString resposta111(const QString& cSit, const QString& extra = {})
{
    // Both values are filled in by a single arg call, so a "%" sequence inside either of them is
    // not taken for another placeholder.
    return QStringLiteral("<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia"
                          "</xMotivo><infCad><IE>123456789110</IE><CNPJ>11222333000181</CNPJ><UF>MS</UF>"
                          "<cSit>%1</cSit><xNome>Agropecuaria Boa Vista Ltda</xNome><xRegApur>NORMAL</xRegApur>"
                          "<CNAE>0151201</CNAE><ender><xLgr>Rodovia BR-163</xLgr><xCpl>Km 12</xCpl><nro>S/N</nro>"
                          "<xBairro>Zona Rural</xBairro><cMun>5002704</cMun><xMun>Campo Grande</xMun>"
                          "<CEP>79000000</CEP></ender>%2</infCad></infCons></retConsCad>")
        .arg(cSit, extra);
}

// One registration of a several-registration answer. Without the address the whole ender element
// is missing, not empty, which is how the tests tell "no address given" from "blank address". The
// street is derived from the name, so name "B" gives "Rua B" and an expected label shows which
// block supplied it.
QString bloco(const QString& ie, const QString& cSit, const QString& nome, bool endereco = true)
{
    return QStringLiteral("<infCad><IE>%1</IE><CNPJ>11222333000181</CNPJ><UF>MS</UF><cSit>%2</cSit><xNome>%3</xNome>%4"
                          "</infCad>")
        .arg(ie, cSit, nome,
             endereco ? QStringLiteral("<ender><xLgr>Rua %1</xLgr><nro>10</nro><xBairro>Centro</xBairro>"
                                       "<xMun>Dourados</xMun><CEP>79800000</CEP></ender>")
                            .arg(nome)
                      : QString());
}

// Wraps the blocks in their order, which matters because the choice between registrations depends
// on position. An empty list gives a 112 answer with no registration at all, which the consult
// must report as -1.
QString resposta112(const QStringList& blocos)
{
    return QStringLiteral("<retConsCad><infCons><cStat>112</cStat><xMotivo>Varias ocorrencias</xMotivo>")
        + blocos.join(QString()) + QStringLiteral("</infCons></retConsCad>");
}

// A channel that answers from the test and counts its calls.
struct Falso {
    // The state sits outside the channel because the factory hands over ownership of each
    // CanalFalso. The test can still change the answer and read the counter after the consult has
    // destroyed its channel.
    QString texto;
    bool ok = true;
    bool falha = false;
    // Shows whether the cache or the channel answered: a consult served from the cache leaves it
    // unchanged.
    int chamadas = 0;
    QString mensageiro;
};

// Stands in for the real channel behind the same interface, so the reading of answers and the
// cache are tested without a network.
class CanalFalso : public ICanalCadastro {
public:
    explicit CanalFalso(Falso& f) : f_(f) {}
    TRespostaCanal Consulta(const TParametrosEDoc& p, const QString&, const QString&) override
    {
        ++f_.chamadas;
        f_.mensageiro = p.mensageiro;
        return {f_.ok, f_.texto, f_.falha};
    }

private:
    // A reference into the fixture, so the Falso must outlive the consult that owns this channel.
    Falso& f_;
};

// The fixture holds a test database, a buyer's session attached to Data_Base, and the fake
// channel's state. Members are destroyed in reverse order, so Data_Base goes before the connection
// and the database it works on.
class Sefaz : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The short limit keeps the test of a silent manager quick. Tests that need another limit
        // or a CA file write the settings again before they build their consult.
        ajustes(QStringLiteral("timeout_ms=500\n"));
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
        // Company 2's settings differ in every connection value, so a consult that took the wrong
        // company could neither reach the peer nor match the expected request. The two cities
        // share name and municipality code and differ only in state, so the code alone cannot pick
        // the row.
        db.exec(QStringLiteral(
            "INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cgc, uf) VALUES"
            " (1, 'Frigorifico', '99.888.777/0001-66', 'MS'), (2, 'Outra', '55444333000122', 'SP');"
            "INSERT INTO torva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,"
            " edoc_senha, mensageiro, caminho_certificado, senha_certificado) VALUES"
            " (2, 'outro.invalid', '1', 'g2', 'u2', 'p2', 'M', NULL, NULL);"
            "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)"
            " VALUES (1, 1, 'Campo Grande', 'MS', 5002704), (2, 2, 'Campo Grande', 'PB', 5002704);"));
        // The session works for another company than the order's.
        QSqlQuery(host).exec(QStringLiteral("SELECT pkg_torva.set_empresa(2)"));
        // Fake-channel tests need a complete settings row but never connect to port 1. Tests with
        // a peer call this again once the peer's port is known.
        parametros(QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("M"));
    }

    void ajustes(const QString& sefaz) { cgtest::escreveAjustes(pasta, QStringLiteral("[sefaz]\n") + sefaz); }

    // Replaces company 1's row, so it can be called repeatedly in one test. The values are pasted
    // into the SQL between quotes and must not hold an apostrophe. The default group contains "&"
    // to exercise the encoding of the query.
    void parametros(const QString& host, const QString& porta, const QString& mensageiro,
                    const QString& grupo = QStringLiteral("grupo&1"))
    {
        db.exec(QStringLiteral("DELETE FROM torva_nfe.parametros WHERE codigo_empresa = 1;"
                               "INSERT INTO torva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo,"
                               " edoc_usuario, edoc_senha, mensageiro) VALUES (1, '%1', '%2', '%3', 'edoc', 's3nh@:x',"
                               " '%4')")
                    .arg(host, porta, grupo, mensageiro));
    }

    // Consults for company 1 in state MS. The results checked here are 0 for an active
    // registration, 1 for an inactive one, -1 for a failed consult and 9 for an unavailable
    // channel.
    int consulta(TConsultaCadastro& c, const QString& cnpj = kDocumento) { return c.ConsultaCNPJ(1, cnpj, QStringLiteral("MS")); }

    // Gives a fresh consult, so no field or label of an earlier answer can satisfy a check. The
    // factory captures this, so the consult must not outlive the fixture.
    std::unique_ptr<TConsultaCadastro> comFalso()
    {
        return std::make_unique<TConsultaCadastro>(TConsultaCadastro::Progresso(),
                                                   [this](const QString&) { return std::make_unique<CanalFalso>(falso); });
    }

    // Reads on a new owner session, which sees committed data only. That is what proves the cache
    // row does not depend on the caller's transaction. No row gives a null QVariant, which toInt
    // turns into 0.
    QVariant valor(const QString& sql)
    {
        QSqlDatabase owner = db.connectOwner();
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    int cacheados() { return valor(QStringLiteral("SELECT count(*) FROM torva.cache_cadastro")).toInt(); }

    QTemporaryDir pasta;
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    Falso falso;
};

// Tags are found by exact text, not by parsing XML: the first plain opening tag wins, and a tag
// with an attribute, a prefix or other letter case gives an empty value. Markup inside the value,
// such as CDATA, comes back as it stands.
TEST(SefazTexto, EtiquetasEReferenciasDeCaracter)
{
    struct Caso {
        const char16_t* tag;
        const char16_t* xml;
        const char16_t* esperado;
    } casos[] = {
        {u"cSit", u"<a><cSit>1</cSit><cSit>0</cSit></a>", u"1"},
        {u"cSit", u"<cSit a=\"x\">1</cSit>", u""},       // attributes: not the tag
        {u"cSit", u"<ns:cSit>1</ns:cSit>", u""},         // prefixes: not the tag
        {u"cSit", u"<CSIT>1</CSIT>", u""},               // letter case counts
        {u"cSit", u"</cSit><cSit>1", u""},               // closing before opening
        {u"xNome", u"<xNome><![CDATA[x]]></xNome>", u"<![CDATA[x]]>"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(GetValueTag(QStringView(c.tag), QStringView(c.xml)), QString::fromUtf16(c.esperado))
            << QString::fromUtf16(c.xml).toStdString();

    // Decoding makes one pass and does not look again at its own output, so "&amp;lt;" ends as
    // "&lt;" and not "<". A code that is no allowed character vanishes: 1114112 is 0x110000, one
    // past the last Unicode code point. Unknown names and a lone "&" stay as text.
    struct Texto {
        const char16_t* entrada;
        const char16_t* saida;
    } textos[] = {
        {u"A &amp; B", u"A & B"},
        {u"&amp;lt;b&amp;gt;", u"&lt;b&gt;"},   // decoded once
        {u"Jos&eacute; &#227;&#xE7;", u"José ãç"},
        {u"a&#1;b&#x7f;c&#1114112;d&#xD800;e", u"abcde"},   // control characters, beyond U+10FFFF, surrogates
        {u"&#128512;", u"\U0001F600"},
        {u"R&D &naoexiste; &", u"R&D &naoexiste; &"},
    };
    for (const Texto& t : textos)
        EXPECT_EQ(DecodificaHtml(QStringView(t.entrada)), QString::fromUtf16(t.saida));

    // The class name with its bar, the semicolon and the word "exception" are removed but the
    // blanks around them are not, which leaves two spaces between "Erro" and "X".
    EXPECT_EQ(LimpaExcecao(QStringLiteral("EspdManNFeException|Erro; exception X")), QStringLiteral("Erro  X"));
}

TEST_F(Sefaz, PedidoAoGerenciadorComValoresCodificadosECredenciais)
{
    cgtest::HttpsPeer peer([](const PeerRequest&) { return PeerResponse{200, "OK", {}, resposta111("1").toUtf8()}; });
    // The peer picks its port when it is built, so the settings row can only be written
    // afterwards.
    parametros(QStringLiteral("127.0.0.1"), QString::number(peer.port()), QStringLiteral("M"));
    TConsultaCadastro c;
    EXPECT_EQ(consulta(c), 0);
    // An ASSERT, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(peer.requests().size(), 1);
    const PeerRequest r = peer.requests().front();
    // The order's company's settings (company 1), not the session's (company 2).
    EXPECT_EQ(r.target, "/ManagerAPIWeb/nfe/conscad?grupo=grupo%261&cnpj=99.888.777%2F0001-66"
                        "&CNPJConsCad=11.222.333%2F0001-81&UF=MS");
    // The headers carry the values as they are, while the query percent-encodes them: the "&" of
    // the group would otherwise start another parameter. The company's own document is "cnpj" and
    // the consulted one is "CNPJConsCad".
    EXPECT_EQ(r.header("encode"), "true");
    EXPECT_EQ(r.header("cnpj"), "99.888.777/0001-66");
    EXPECT_EQ(r.header("grupo"), "grupo&1");
    // The password holds a colon itself. Basic credentials split at the first colon, so the user
    // is still "edoc" and the password "s3nh@:x".
    EXPECT_EQ(r.header("Authorization"), "Basic " + QByteArray("edoc:s3nh@:x").toBase64());

    // Another messenger: the same path and query, bare.
    peer.clearRequests();
    // Without emptying the cache the second consult would be answered by the row the first one
    // stored, and the peer would see no request.
    db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro; UPDATE torva_nfe.parametros SET mensageiro = 'X'"
                           " WHERE codigo_empresa = 1"));
    EXPECT_EQ(consulta(c), 0);
    ASSERT_EQ(peer.requests().size(), 1);
    const PeerRequest x = peer.requests().front();
    EXPECT_EQ(x.target, r.target);
    for (const char* h : {"Authorization", "encode", "cnpj", "grupo"})
        EXPECT_TRUE(x.header(h).isEmpty()) << h;
}

TEST_F(Sefaz, GerenciadorHttpsVerificadoPelaCaDaInstalacao)
{
    cgtest::TestPki pki;
    // The peer is addressed by IP, so the certificate must name the address in an IP entry; a host
    // name alone would not match.
    const QString cert = pki.issue(QStringLiteral("edoc"), QStringLiteral("127.0.0.1"), {QStringLiteral("IP:127.0.0.1")});
    cgtest::HttpsPeer peer(cert, [](const PeerRequest&) { return PeerResponse{200, "OK", {}, resposta111("0").toUtf8()}; });
    parametros(QStringLiteral("https://127.0.0.1"), QString::number(peer.port()), QStringLiteral("M"));
    TConsultaCadastro semCa;
    EXPECT_EQ(consulta(semCa), -1);   // an unknown authority is refused
    // The handshake fails before any HTTP is written, so neither the query nor the login has left
    // the client.
    EXPECT_EQ(peer.requests().size(), 0);
    // Writes the time-out again together with the CA file, and comes before the new consult is
    // built.
    ajustes(QStringLiteral("timeout_ms=2000\nca_file=") + pki.caFile() + u'\n');
    TConsultaCadastro c;
    // The 1 is a successful consult of an inactive registration, since this peer answers with cSit
    // "0".
    EXPECT_EQ(consulta(c), 1);
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_F(Sefaz, RespostasDecidemOResultado)
{
    db.exec(QStringLiteral("INSERT INTO torva_fin.cliente (codigo_cliente, cgc, inscricao_estadual)"
                           " VALUES (1, '11.222.333/0001-81', '123.456.789.110')"));
    // Between several registrations, the one with the client's own registration number wins even
    // when inactive. Failing that an active one wins over an inactive one, and among inactive ones
    // the last stays. A block without an address leaves the earlier block's address in place, so B
    // is shown with "Rua A 10".
    struct Caso {
        const char* nome;
        QString resposta;
        // Consults a document that has no client row, so the registration number cannot decide and
        // the active block is taken instead.
        bool semCliente;
        int resultado;
        // An empty cep or endereco is not checked; an empty name is, and stands for an answer that
        // filled nothing.
        QString nomeEsperado, cep, endereco;
    } casos[] = {
        {"111 ativo", resposta111("1"), false, 0, "Agropecuaria Boa Vista Ltda", "79000-000",
         "Rodovia BR-163, Km 12 S/N Zona Rural Campo Grande-MS"},
        {"111 inativo", resposta111("0"), false, 1, "Agropecuaria Boa Vista Ltda", "79000-000", {}},
        {"112 segundo ativo", resposta112({bloco("999", "0", "A"), bloco("888", "1", "B")}), false, 0, "B", "79800-000",
         "Rua B 10 Centro Dourados-MS"},
        {"112 ambos inativos", resposta112({bloco("999", "0", "A"), bloco("888", "0", "B")}), false, 1, "B", {}, {}},
        {"112 primeiro com a IE do cliente", resposta112({bloco("123456789110", "0", "A"), bloco("888", "1", "B")}),
         false, 1, "A", {}, {}},
        {"112 sem cliente", resposta112({bloco("123456789110", "0", "A"), bloco("888", "1", "B")}), true, 0, "B", {},
         {}},
        {"112 segundo sem endereco", resposta112({bloco("999", "0", "A"), bloco("888", "1", "B", false)}), false, 0, "B",
         "79800-000", "Rua A 10 Centro Dourados-MS"},
        {"112 sem cadastros", resposta112({}), false, -1, {}, {}, {}},
        {"excecao", QStringLiteral("EXCEPTION|Erro no servidor;"), false, -1, {}, {}, {}},
        {"sem cStat", QStringLiteral("<html>Manutencao</html>"), false, -1, {}, {}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cases share one document and state, so a row left by the previous case would answer
        // in place of this case's text.
        db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro"));
        falso.texto = caso.resposta;
        const auto c = comFalso();
        EXPECT_EQ(consulta(*c, caso.semCliente ? QStringLiteral("00.000.000/0000-00") : kDocumento), caso.resultado)
            << c->XMLCadastro.MotivoRetorno.toStdString();
        EXPECT_EQ(c->XMLCadastro.Nome, caso.nomeEsperado);
        if (!caso.cep.isEmpty()) {
            EXPECT_EQ(c->XMLCadastro.CEP, caso.cep);
        }
        if (!caso.endereco.isEmpty()) {
            EXPECT_EQ(c->Rotulos.endereco, caso.endereco);
        }
        // The labels are filled for active and inactive registrations alike and stay empty when
        // the consult fails.
        EXPECT_EQ(c->Rotulos.nome.isEmpty(), caso.resultado == -1);
    }
    // The exception's text, cleaned.
    falso.texto = QStringLiteral("EspdManNFeException|Certificado vencido;");
    const auto c = comFalso();
    EXPECT_EQ(consulta(*c), -1);
    EXPECT_EQ(c->XMLCadastro.MotivoRetorno, QStringLiteral("Certificado vencido"));
}

TEST_F(Sefaz, CidadePeloCodigoEHostilidades)
{
    // xMun "-": the city of the municipality code in the registration's state.
    falso.texto = resposta111("1").replace(QStringLiteral("<xMun>Campo Grande</xMun>"), QStringLiteral("<xMun>-</xMun>"));
    // Code 5002704 belongs to a city in MS and one in PB. The UF of the registration picks the MS
    // row.
    auto c = comFalso();
    EXPECT_EQ(consulta(*c), 0);
    EXPECT_EQ(c->XMLCadastro.Cidade, QStringLiteral("Campo Grande"));
    EXPECT_EQ(c->XMLCadastro.UF, QStringLiteral("MS"));

    // A DOCTYPE is plain text; references are decoded once; a name with markup stays text.
    db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro"));
    falso.texto = QStringLiteral("<!DOCTYPE x [<!ENTITY e \"EXPANDIDO\">]>")
        + resposta111("1").replace(QStringLiteral("Agropecuaria Boa Vista Ltda"),
                                   QStringLiteral("&lt;b&gt;A &amp; B&lt;/b&gt;&e;&#1;&amp;lt;"));
    // Traced through: "&lt;b&gt;" becomes "<b>", "&e;" stays because the declared entity is never
    // read, "&#1;" disappears and "&amp;lt;" becomes "&lt;". The word "EXPANDIDO" must not turn
    // up.
    c = comFalso();
    EXPECT_EQ(consulta(*c), 0);
    EXPECT_EQ(c->XMLCadastro.Nome, QStringLiteral("<b>A & B</b>&e;&lt;"));
}

TEST_F(Sefaz, RespostaEnormeDeVariosCadastrosLidaSemGuardar)
{
    QStringList blocos;
    // All blocks are inactive, so the last one must win, which forces the reader through the whole
    // text. Its number is 1000 + 19999 = 20999.
    for (int i = 0; i < 20000; ++i)
        blocos << bloco(QString::number(1000 + i), "0", QStringLiteral("Fazenda %1").arg(i));
    falso.texto = resposta112(blocos);
    ASSERT_GT(falso.texto.size(), 4 * 1000 * 1000);
    const auto c = comFalso();
    EXPECT_EQ(consulta(*c), 1);
    EXPECT_EQ(c->XMLCadastro.Nome, QStringLiteral("Fazenda 19999"));
    EXPECT_EQ(c->XMLCadastro.IE, QStringLiteral("20999"));
    // The answer is used in full but is far beyond the size the cache takes.
    EXPECT_EQ(cacheados(), 0);
}

TEST_F(Sefaz, CacheDeUmDiaNumaSessaoPropria)
{
    falso.texto = resposta111("1");
    // Written on a session of its own: the caller's rollback keeps it.
    Data_Base.StartTransaction();
    auto c = comFalso();
    EXPECT_EQ(consulta(*c), 0);
    Data_Base.Rollback();
    EXPECT_EQ(falso.chamadas, 1);
    EXPECT_EQ(cacheados(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT cnpj || '/' || uf FROM torva.cache_cadastro")).toString(),
              kDocumento + QStringLiteral("/MS"));
    // A new object has nothing in memory, so the unchanged call count proves that the answer came
    // from the table.
    c = comFalso();
    EXPECT_EQ(consulta(*c), 0);
    EXPECT_EQ(falso.chamadas, 1);

    // The cached rows say inactive while the channel says active, so the result tells the source:
    // 1 means the cached row was used, 0 that the channel was asked. A recent row without a cStat
    // is not usable and also leads to a call.
    struct Caso {
        const char* nome;
        const char* idade;
        QString xml;
        int chamadas;
    } casos[] = {
        {"23 horas", "23 hours", resposta111("0"), 0},
        {"25 horas", "25 hours", resposta111("0"), 1},
        {"sem cStat", "1 hour", QStringLiteral("<infCad><cSit>0</cSit></infCad>"), 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The two extra rows test the clean-up that goes with storing an answer: the row dated two
        // days back is deleted and yesterday's stays.
        db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro;"
                               "INSERT INTO torva.cache_cadastro (cnpj, uf, xml, data) VALUES ('%1', 'MS', '%2',"
                               " localtimestamp - interval '%3'),"
                               " ('velho', 'MS', 'x', current_date - 2), ('recente', 'MS', 'x', current_date - 1)")
                    .arg(kDocumento, caso.xml, QLatin1String(caso.idade)));
        falso.chamadas = 0;
        c = comFalso();
        EXPECT_EQ(consulta(*c), caso.chamadas ? 0 : 1);
        EXPECT_EQ(falso.chamadas, caso.chamadas);
        // A cache hit stores nothing, so the table is compared only when the channel was called.
        if (caso.chamadas) {
            // Replaced by the new answer; rows of two days and more gone.
            EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(cnpj, ',' ORDER BY cnpj) FROM torva.cache_cadastro")).toString(),
                      kDocumento + QStringLiteral(",recente"));
        }
    }

    // An answer past 4,000 characters is used, not stored.
    db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro"));
    falso.texto = resposta111("1");
    // Pads with blanks between elements, which changes no value, up to 4,001 characters: one more
    // than the cache accepts.
    falso.texto.insert(falso.texto.indexOf(QStringLiteral("</infCad>")), QString(4001 - falso.texto.size(), u' '));
    ASSERT_EQ(falso.texto.size(), 4001);
    c = comFalso();
    EXPECT_EQ(consulta(*c), 0);
    EXPECT_EQ(cacheados(), 0);

    // A cache that cannot be written ends the consult with its text.
    db.exec(QStringLiteral("REVOKE INSERT ON torva.cache_cadastro FROM torva_user"));
    falso.texto = resposta111("1");
    c = comFalso();
    // The channel did answer with an active registration, yet the failed write turns the result
    // into -1. The received XML stays available to the caller.
    EXPECT_EQ(consulta(*c), -1);
    EXPECT_TRUE(c->XMLCadastro.MotivoRetorno.contains(QStringLiteral("cache_cadastro"))) << c->XMLCadastro.MotivoRetorno.toStdString();
    EXPECT_EQ(c->XMLCadastro.XML, falso.texto);
}

TEST_F(Sefaz, FalhasDoGerenciadorNaoSaoGuardadas)
{
    // The 500 case carries a complete, active answer in its body, so it shows that the HTTP status
    // decides before the text is read. The reason given is the status line.
    struct Caso {
        const char* nome;
        int status;
        QByteArray reason, body, linha;
    } casos[] = {
        {"401", 401, "Unauthorized", "nao autorizado", "HTTP/1.1 401 Unauthorized"},
        {"500", 500, "Internal Server Error", resposta111("1").toUtf8() + "EXCEPTION",
         "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        cgtest::HttpsPeer peer([&](const PeerRequest&) { return PeerResponse{caso.status, caso.reason, {}, caso.body}; });
        parametros(QStringLiteral("127.0.0.1"), QString::number(peer.port()), QStringLiteral("M"));
        TConsultaCadastro c;
        EXPECT_EQ(consulta(c), -1);
        EXPECT_EQ(c.XMLCadastro.MotivoRetorno, QString::fromUtf8(caso.linha));
        EXPECT_EQ(cacheados(), 0);
    }
    // A manager that never answers: the time-out holds, for any messenger.
    cgtest::SilentPeer mudo;
    for (const char* mensageiro : {"M", "X"}) {
        parametros(QStringLiteral("127.0.0.1"), QString::number(mudo.port()), QLatin1String(mensageiro));
        QElapsedTimer relogio;
        relogio.start();
        TConsultaCadastro c;
        EXPECT_EQ(consulta(c), -1);
        // A wide bound over the 500 ms of SetUp: it catches a wait without limit but not a slow
        // machine.
        EXPECT_LT(relogio.elapsed(), 5000);
        EXPECT_FALSE(c.XMLCadastro.MotivoRetorno.isEmpty());
    }
    EXPECT_EQ(cacheados(), 0);

    // No settings for the order's company.
    db.exec(QStringLiteral("DELETE FROM torva_nfe.parametros WHERE codigo_empresa = 1"));
    // Declared before the consult because its progress callback writes here by reference.
    QStringList progresso;
    TConsultaCadastro c([&](const QString& t) { progresso << t; });
    EXPECT_EQ(consulta(c), -1);
    EXPECT_EQ(progresso.last(), QStringLiteral("Retorno:  - Parametros NFE não configurado para a empresa"));
}

// A manager that echoes its login (plain, in base64, percent-encoded) has it neither shown nor
// cached; the cached answer names the session's user and the server's time.
TEST_F(Sefaz, CredenciaisEcoadasPeloGerenciadorNaoSaoMostradasNemGuardadas)
{
    const QByteArray basico = QByteArray("edoc:s3nh@:x").toBase64();
    // Four forms of the login: user and password in base64, the plain password, the password
    // percent-encoded with lower-case hex digits, and the password alone in base64.
    const QByteArray eco = "<eco>Basic " + basico + " s3nh@:x " + QByteArray("s3nh@:x").toPercentEncoding().toLower()
                           + " " + QByteArray("s3nh@:x").toBase64() + "</eco>";
    cgtest::HttpsPeer peer([&](const PeerRequest&) {
        return PeerResponse{200, "OK", {}, resposta111("1").toUtf8().replace("<cStat>", eco + "<cStat>")};
    });
    parametros(QStringLiteral("127.0.0.1"), QString::number(peer.port()), QStringLiteral("M"));
    TConsultaCadastro c;
    EXPECT_EQ(consulta(c), 0);
    ASSERT_EQ(cacheados(), 1);
    const QString guardado = valor(QStringLiteral("SELECT xml FROM torva.cache_cadastro")).toString();
    // The masking has to reach the stored row as well as both texts the caller can show.
    for (const QString& texto : {guardado, c.XMLCadastro.XML, c.XMLCadastro.MotivoRetorno}) {
        EXPECT_FALSE(texto.contains(QStringLiteral("s3nh"))) << texto.toStdString();
        // Eight base64 characters stand for six bytes, here "edoc:s", so a header value masked
        // only in its later part would still be caught.
        EXPECT_FALSE(texto.contains(QString::fromLatin1(basico.left(8)))) << texto.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT upper(usuario) || '|' || (data BETWEEN torva.data_hora_servidor() - interval '1 minute'"
                                   " AND torva.data_hora_servidor()) FROM torva.cache_cadastro")).toString(),
              db.cluster().buyer.toUpper() + QStringLiteral("|true"));
    // An error status line that quotes it.
    db.exec(QStringLiteral("DELETE FROM torva.cache_cadastro"));
    cgtest::HttpsPeer recusa([&](const PeerRequest&) { return PeerResponse{401, "s3nh@:x negada", {}, "x"}; });
    parametros(QStringLiteral("127.0.0.1"), QString::number(recusa.port()), QStringLiteral("M"));
    TConsultaCadastro r;
    EXPECT_EQ(consulta(r), -1);
    // Only the password is replaced by the stars; the rest of the status line stays readable.
    EXPECT_EQ(r.XMLCadastro.MotivoRetorno, QStringLiteral("HTTP/1.1 401 *** negada"));
}

TEST_F(Sefaz, CanalNFeIndisponivel)
{
    parametros(QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("N"));
    TConsultaCadastro c;
    // Result 9 together with FalhaComunicacao separates an unavailable channel from a failed
    // consult, which gives -1.
    EXPECT_EQ(consulta(c), 9);
    EXPECT_EQ(c.XMLCadastro.MotivoRetorno, QStringLiteral("Falha ao Consultar Cliente canal NF-e indisponível"));
    EXPECT_TRUE(c.XMLCadastro.FalhaComunicacao);
    EXPECT_EQ(cacheados(), 0);
    // A fresh answer in the cache needs no channel.
    db.exec(QStringLiteral("INSERT INTO torva.cache_cadastro (cnpj, uf, xml) VALUES ('%1', 'MS', '%2')")
                .arg(kDocumento, resposta111("1")));
    // The row was inserted without a date and still counts as fresh, so the cache is looked up
    // before messenger "N" is turned away.
    TConsultaCadastro d;
    EXPECT_EQ(consulta(d), 0);
    EXPECT_FALSE(d.XMLCadastro.FalhaComunicacao);
}

} // namespace
