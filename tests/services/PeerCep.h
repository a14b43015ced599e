#pragma once
// The maker's postal-code service played on loopback: it answers SOAP calls of IKPWCep with the
// elements the test gives, or with a fault, and keeps what it was asked. Also the installation
// settings of the registry and postal-code clients for a test.
#include "tests/platform/http/peer/HttpsPeer.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace cgtest {

struct ItemCep {
    QString cod_munic, cep, endereco, uf, nome_munic, bairro;
};

// An RPC answer of the operation with the array of elements.
inline QByteArray respostaCep(const QString& operacao, const QList<ItemCep>& itens, const QString& antes = {})
{
    QString xml = antes + QStringLiteral(
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:NS2=\"urn:ActionWebService\">"
        "<SOAP-ENV:Body><NS1:%1Response xmlns:NS1=\"urn:U_KPW-IKPWCep\"><return "
        "SOAP-ENC:arrayType=\"NS2:CepStruct[%2]\">").arg(operacao).arg(itens.size());
    for (const ItemCep& i : itens)
        xml += QStringLiteral("<item><cod_munic>%1</cod_munic><cep>%2</cep><endereco>%3</endereco><uf>%4</uf>"
                              "<nome_munic>%5</nome_munic><bairro>%6</bairro></item>")
                   .arg(i.cod_munic.toHtmlEscaped(), i.cep, i.endereco.toHtmlEscaped(), i.uf,
                        i.nome_munic.toHtmlEscaped(), i.bairro.toHtmlEscaped());
    xml += QStringLiteral("</return></NS1:%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>").arg(operacao);
    return xml.toUtf8();
}

inline QByteArray faltaCep(const QString& texto)
{
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
                          "envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                          "<faultstring>%1</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>")
        .arg(texto)
        .toUtf8();
}

// The parameters of a call as sent: element names in order with their text and xsi:type.
struct ChamadaCep {
    QString operacao, namespaceOperacao;
    QStringList nomes, valores, tipos;
    QString valor(const QString& nome) const { return valores.value(nomes.indexOf(nome)); }
};

inline ChamadaCep leChamadaCep(const QByteArray& corpo)
{
    ChamadaCep c;
    QXmlStreamReader r(corpo);
    int profundidade = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++profundidade;
            if (profundidade == 3) {
                c.operacao = r.name().toString();
                c.namespaceOperacao = r.namespaceUri().toString();
            } else if (profundidade == 4) {
                c.nomes << r.name().toString();
                c.tipos << r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                QStringLiteral("type")).toString();
                c.valores << r.readElementText();
                --profundidade;
            }
        } else if (r.isEndElement()) {
            --profundidade;
        }
    }
    return c;
}

// Writes the installation settings (registry and postal-code groups) and points the library at them.
inline void escreveAjustes(const QTemporaryDir& pasta, const QString& texto)
{
    const QString arquivo = pasta.filePath(QStringLiteral("compragado.ini"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
    qputenv("COMPRAGADO_INSTALACAO", arquivo.toUtf8());
}

inline QString ajustesCep(const QString& url)
{
    return QStringLiteral("[cep]\nurl=%1\ntimeout_ms=3000\nprefixo=K7\nsufixo=Pw!2024\ncodigo=3\n").arg(url);
}

} // namespace cgtest
