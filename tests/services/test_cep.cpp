// The postal-code consult against a loopback SOAP service and the test cluster: the call on the
// wire, the answers, the city and postal code added to the tables, malformed and hostile answers.
#include "platform/db/Database.h"
#include "services/ConsultaCep.h"
#include "tests/services/PeerCep.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using cgtest::ItemCep;
using cgtest::PeerRequest;
using cgtest::PeerResponse;

// Fields follow the order of ItemCep: IBGE city code, postal code, street, state, city, district.
// The postal code has no dash, as on the wire; the consult hands it back as 01310-100. The other
// cases copy this element and change single fields.
const ItemCep kPaulista{QStringLiteral("3550308"), QStringLiteral("01310100"), QStringLiteral("Avenida Paulista"),
                        QStringLiteral("SP"), QStringLiteral("São Paulo"), QStringLiteral("Bela Vista")};

// `peer` is declared last, so it is destroyed first: its handler holds `this` and takes answers
// from `respostas`, which must outlive it. Keep that order when adding members.
class Cep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tested code receives no connection from the tests; Data_Base is attached by name to
        // this buyer session, whose user is later expected in pInfo.
        host = db.connect(db.cluster().buyer, db.cluster().buyerPassword);
        Data_Base.Attach(host.connectionName());
        // The tax number is stored with punctuation because the key is expected to be built from
        // its digits only. City 1 is the one that already exists; its id lies far below 100000, so
        // a city added by the consult can be told apart by id.
        db.exec(QStringLiteral("INSERT INTO torva_fis.empresa (codigo_empresa, razao_social, cgc)"
                               " VALUES (1, 'Frigorifico', '99.888.777/0001-66');"
                               "INSERT INTO torva_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (1, 1, 'Campo Grande', 'MS')"));
        // Run on `host`, the session Data_Base is attached to, not through the owner's connection.
        QSqlQuery(host).exec(QStringLiteral("SELECT pkg_torva.set_empresa(1)"));
    }

    // The service answers each call with `corpo` (status 200, or 500 for a fault).
    void servico(QList<QByteArray> corpos, int status = 200)
    {
        // The answers are in place before the new peer can be called. Each call of servico also
        // starts a new request list, so counts begin at zero again.
        respostas = std::move(corpos);
        peer = std::make_unique<cgtest::HttpsPeer>([this, status](const PeerRequest&) {
            // One answer is used up per request. Once the list is empty the peer still replies,
            // with the same status and an empty body, so a surplus call shows up in requests() and
            // does not hang.
            const QByteArray corpo = respostas.isEmpty() ? QByteArray() : respostas.takeFirst();
            return PeerResponse{status, status == 200 ? "OK" : "Internal Server Error", {}, corpo};
        });
        // Written after the peer exists, because the address comes from its origin; every new peer
        // needs the settings written again.
        cgtest::escreveAjustes(pasta, cgtest::ajustesCep(peer->origin() + QStringLiteral("/WS/ConsultaCepWS.dll/soap/IKPWCep")));
    }

    // Reads through the owner's connection and not `host`, so rows the consult left uncommitted
    // would not be seen. A failing query marks the test as failed and yields a null value, as does
    // a result without rows.
    QVariant valor(const QString& sql)
    {
        QSqlDatabase owner = db.connectOwner();
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // A failed query also counts as 0 here, but valor has then already reported it. The table name
    // is pasted into the SQL, so pass literals only.
    int linhas(const char* tabela) { return valor(QStringLiteral("SELECT count(*) FROM torva_fin.") + QLatin1String(tabela)).toInt(); }

    QTemporaryDir pasta;
    cgtest::TestDatabase db;
    QSqlDatabase host;
    cg::Database Data_Base{QStringLiteral("Data_Base")};
    QList<QByteArray> respostas;
    std::unique_ptr<cgtest::HttpsPeer> peer;
};

TEST_F(Cep, ConsultaChamaOServicoEGravaCidadeECep)
{
    // Two elements in one answer: the second, with code 1 and postal code 99999999, must leave no
    // trace, as only the first is used.
    servico({cgtest::respostaCep(QStringLiteral("ConsultaCep"), {kPaulista, {QStringLiteral("1"), QStringLiteral("99999999"), {}, {}, {}, {}}})});
    TConsultaCep c;
    EXPECT_EQ(c.Consulta(QStringLiteral("01310-100")), 0);
    // ASSERT and not EXPECT, since front() on an empty list is undefined.
    ASSERT_EQ(peer->requests().size(), 1);
    const PeerRequest r = peer->requests().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/WS/ConsultaCepWS.dll/soap/IKPWCep");
    EXPECT_EQ(r.header("SOAPAction"), "\"urn:U_KPW-IKPWCep#ConsultaCep\"");
    EXPECT_TRUE(r.header("Content-Type").startsWith("text/xml")) << r.header("Content-Type").toStdString();
    const cgtest::ChamadaCep chamada = cgtest::leChamadaCep(r.body);
    EXPECT_EQ(chamada.operacao, QStringLiteral("ConsultaCep"));
    EXPECT_EQ(chamada.namespaceOperacao, QStringLiteral("urn:U_KPW-IKPWCep"));
    EXPECT_EQ(chamada.nomes, (QStringList{QStringLiteral("pHashAut"), QStringLiteral("cep"), QStringLiteral("pInfo")}));
    EXPECT_EQ(chamada.tipos, (QStringList{QStringLiteral("xsd:string"), QStringLiteral("xsd:string"), QStringLiteral("xsd:string")}));
    EXPECT_EQ(chamada.valor(QStringLiteral("cep")), QStringLiteral("01310100"));
    // The key is the MD5 of prefix, upper-cased database name, the 14 digits of the tax number and
    // suffix, in upper-case hex. The `codigo` of the settings follows outside the hash, which
    // gives 32 + 1 = 33 characters.
    const QByteArray hash = QCryptographicHash::hash("K7" + db.name().toUpper().toUtf8() + "99888777000166" + "Pw!2024",
                                                     QCryptographicHash::Md5).toHex().toUpper();
    EXPECT_EQ(chamada.valor(QStringLiteral("pHashAut")), QString::fromLatin1(hash) + u'3');
    // Only the database's name and the session's user leave the plant.
    EXPECT_EQ(chamada.valor(QStringLiteral("pInfo")),
              QStringLiteral("SR: CL: DB:%1 U: UC:%2").arg(db.name(), db.cluster().buyer));

    // The first element, a new city from the sequence and the dashed postal code.
    EXPECT_EQ(c.Dados.CEP, QStringLiteral("01310-100"));
    EXPECT_EQ(c.Dados.Municipio, QStringLiteral("São Paulo"));
    EXPECT_GE(c.Dados.IDCidade, 100000);
    // The id filter leaves out the seeded city. A null in any joined column makes the whole text
    // null, so this one comparison also proves that every column was filled. The last part checks
    // that `codigo` repeats the id.
    EXPECT_EQ(valor(QStringLiteral("SELECT descricao || '/' || uf || '/' || codigo_municipio_ibge || '/' || (codigo = id_cidade)"
                                   " FROM torva_fin.cidade WHERE id_cidade >= 100000")).toString(),
              QStringLiteral("São Paulo/SP/3550308/true"));
    EXPECT_EQ(valor(QStringLiteral("SELECT cep || '/' || logradouro || '/' || bairro FROM torva_fin.cep")).toString(),
              QStringLiteral("01310-100/Avenida Paulista/Bela Vista"));

    // A fault that quotes the key shows it masked.
    servico({cgtest::faltaCep(QStringLiteral("Hash ") + QString::fromLatin1(hash) + QStringLiteral("3 recusado"))}, 500);
    TConsultaCep falha;
    // A SOAP fault gives 9, unlike the -1 of an empty answer.
    EXPECT_EQ(falha.Consulta(QStringLiteral("01310-100")), 9);
    // The fault quotes the hash with its final 3, exactly the value sent as pHashAut. All 33
    // characters become ***; masking the hash alone would leave "***3".
    EXPECT_EQ(falha.Erro, QStringLiteral("Hash *** recusado"));

    // The same again: the city and the postal code exist, nothing more is written.
    servico({cgtest::respostaCep(QStringLiteral("ConsultaCep"), {kPaulista})});
    EXPECT_EQ(c.Consulta(QStringLiteral("01310-100")), 0);
    // The seeded Campo Grande plus the São Paulo of the first consult.
    EXPECT_EQ(linhas("cidade"), 2);
    EXPECT_EQ(linhas("cep"), 1);
}

TEST_F(Cep, RespostasEFalhas)
{
    // Name and state equal the seeded city, so this element must be matched to it and add no city,
    // although its IBGE code is not stored there.
    ItemCep existente = kPaulista;
    existente.nome_munic = QStringLiteral("Campo Grande");
    existente.uf = QStringLiteral("MS");
    existente.cep = QStringLiteral("79000000");
    ItemCep semCodigo = kPaulista;
    semCodigo.cod_munic = QStringLiteral("abc");
    ItemCep semCodigoExistente = existente;
    semCodigoExistente.cod_munic = QStringLiteral("abc");
    // `cidades` counts the seeded city too, so 1 means none was added. `cepDados` is what
    // Dados.CEP holds afterwards: with a non-numeric code and a new city the consult fails with 9
    // and writes nothing, yet Dados.CEP is already filled. For a known city the bad code does no
    // harm.
    struct Caso {
        const char* nome;
        QByteArray corpo;
        int status;
        int resultado, cidades, ceps;
        QString cepDados;
    } casos[] = {
        {"cidade existente", cgtest::respostaCep(QStringLiteral("ConsultaCep"), {existente}), 200, 0, 1, 1, QStringLiteral("79000-000")},
        {"vazio", cgtest::respostaCep(QStringLiteral("ConsultaCep"), {}), 200, -1, 1, 0, {}},
        {"falha SOAP", cgtest::faltaCep(QStringLiteral("Hash invalido")), 500, 9, 1, 0, {}},
        {"codigo nao numerico, cidade nova", cgtest::respostaCep(QStringLiteral("ConsultaCep"), {semCodigo}), 200, 9, 1, 0,
         QStringLiteral("01310-100")},
        {"codigo nao numerico, cidade existente", cgtest::respostaCep(QStringLiteral("ConsultaCep"), {semCodigoExistente}),
         200, 0, 1, 1, QStringLiteral("79000-000")},
        {"DOCTYPE", cgtest::respostaCep(QStringLiteral("ConsultaCep"), {kPaulista}).replace(
                        "<SOAP-ENV:Envelope", "<!DOCTYPE x [<!ENTITY e \"e\">]><SOAP-ENV:Envelope"),
         200, 9, 1, 0, {}},
        {"erro sem SOAP", "<html>Bad gateway</html>", 502, 9, 1, 0, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Back to the seeded city alone; otherwise the postal code written by the first case would
        // raise the counts of the next ones.
        db.exec(QStringLiteral("DELETE FROM torva_fin.cep; DELETE FROM torva_fin.cidade WHERE id_cidade <> 1"));
        servico({caso.corpo}, caso.status);
        TConsultaCep c;
        // Every case asks for 79000-000, while some answers carry 01310100: Dados.CEP comes from
        // the answer, not from the question.
        EXPECT_EQ(c.Consulta(QStringLiteral("79000-000")), caso.resultado);
        EXPECT_EQ(linhas("cidade"), caso.cidades);
        EXPECT_EQ(linhas("cep"), caso.ceps);
        EXPECT_EQ(c.Dados.CEP, caso.cepDados);
        if (QByteArray(caso.nome) == "erro sem SOAP") {
            // With no fault to read, the error is the status line. The reason text is the one
            // servico sends for any status but 200, hence 502 beside "Internal Server Error".
            EXPECT_EQ(c.Erro, QStringLiteral("HTTP/1.1 502 Internal Server Error"));
        }
        if (QByteArray(caso.nome) == "falha SOAP") {
            EXPECT_EQ(c.Erro, QStringLiteral("Hash invalido"));
        }
    }
    // Malformed postal codes: no call.
    servico({});
    TConsultaCep c;
    // The accepted form is five digits, dash, three digits. These lack the dash, have four digits
    // before it, have four after it, or are empty.
    for (const char* cep : {"01310100", "0131-0100", "01310-1000", ""})
        EXPECT_EQ(c.Consulta(QLatin1String(cep)), -1) << cep;
    EXPECT_EQ(peer->requests().size(), 0);
}

TEST_F(Cep, PesquisaPorEnderecoNaOrdemDaOperacao)
{
    servico({cgtest::respostaCep(QStringLiteral("ConsultaEndereco"), {kPaulista})});
    TConsultaCep c;
    // Arguments run street, district, city, state, limit, and must reach the wire in that order.
    // The elements come back directly, without the result code of Consulta.
    const CepStructArray itens = c.ConsultaEndereco(QStringLiteral("PAULISTA"), QStringLiteral("BELA VISTA"),
                                                    QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 30);
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].bairro, QStringLiteral("Bela Vista"));
    const cgtest::ChamadaCep chamada = cgtest::leChamadaCep(peer->requests().front().body);
    EXPECT_EQ(peer->requests().front().header("SOAPAction"), "\"urn:U_KPW-IKPWCep#ConsultaEndereco\"");
    EXPECT_EQ(chamada.nomes.join(u','), QStringLiteral("pHashAut,endereco,bairro,nome_munic,uf,limit,pInfo"));
    // Skips pHashAut at index 0 and stops before pInfo at index 6, leaving the five search values.
    EXPECT_EQ(chamada.valores.mid(1, 5).join(u','), QStringLiteral("PAULISTA,BELA VISTA,SAO PAULO,SP,30"));
    // Index 5 is `limit`, the one parameter here checked to be a number and not a string.
    EXPECT_EQ(chamada.tipos[5], QStringLiteral("xsd:int"));
}

} // namespace
