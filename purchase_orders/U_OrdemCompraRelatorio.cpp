#include "purchase_orders/U_OrdemCompraRelatorio.h"

#include "framework/routines/U_Rotinas.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

using cg::report::Band;
using cg::report::Item;
using cg::report::Report;
using cg::report::SysData;

QStringList SqlRelatorioOrdemCompra()
{
    return {
        QStringLiteral("SELECT E.RAZAO_SOCIAL FORNECEDOR, E.RAZAO_SOCIAL, concat_ws(', ', E.ENDERECO, E.NUMERO) ENDERECOEMPRESA,"),
        QStringLiteral("       concat_ws(' - ', E.CIDADE, E.UF) CIDADEEMPRESA, concat_ws(' / ', E.FONE, E.FAX) FONEFAX,"),
        QStringLiteral("       TRIM(USER) USUARIO,"),
        QStringLiteral("       concat(TORVA.FORMATA_CNPJ(E.CNPJ), ' / ', E.INSCRICAO_ESTADUAL) CNPJ_INSCRICAO,"),
        QStringLiteral("       C.ID_ORDEM_COMPRA_GADO, C.DATA_EMISSAO,"),
        QStringLiteral("       PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, 'T')"),
        QStringLiteral("       + PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, C.CODIGO_EMPRESA, 'A')"),
        QStringLiteral("         KM_FRETE,"),
        QStringLiteral("       to_char(EA.CODIGO_ENTIDADE, 'FM00000000') ID_ENTIDADE_ACESSOR,"),
        QStringLiteral("       to_char(EP.CODIGO_ENTIDADE, 'FM00000000') ID_ENTIDADE_PROPRIETARIO,"),
        QStringLiteral("       to_char(C.ID_PROPRIEDADE_RURAL, 'FM00000000') ID_PROPRIEDADE_RURAL,"),
        QStringLiteral("       to_char(C.SEQUENCIAL_TRANSPORTADORA, 'FM00000000') SEQUENCIAL_TRANSPORTADORA,"),
        QStringLiteral("       EA.NOME NOME_ASSESSOR, EP.NOME NOME_PECUARISTA, EP.E_MAIL E_MAIL_PECUARISTA,"),
        QStringLiteral("       PR.DESCRICAO DESCRICAO_PROPRIEDADE_RURAL,"),
        QStringLiteral("       CASE WHEN PR.CNPJ_PROPRIEDADE IS NOT NULL THEN PR.CNPJ_PROPRIEDADE"),
        QStringLiteral("            WHEN EP.TIPO_ENTIDADE = 'F' AND PC.POSSUI_CNPJ = 1 THEN PC.CNPJ"),
        QStringLiteral("            ELSE NVL(PC.CPF_CNPJ, EP.CPF_CNPJ) END CPF_CNPJ,"),
        QStringLiteral("       NVL(PR.INSCRICAO_PRODUTOR, PC.INSCRICAO_PRODUTOR) INSCRICAO_PRODUTOR, PR.ENDERECO, PR.CEP,"),
        QStringLiteral("       CI.DESCRICAO DESCRICAO_CIDADE, CI.UF, PR.FONE, EP.FAX,"),
        QStringLiteral("       C.DATA_COMPRA, C.DATA_EMBARQUE, C.DATA_ABATE,"),
        QStringLiteral("       CASE WHEN C.PESO_MORTO = 1 THEN 'Morto' ELSE 'Vivo' END TIPOPESO,"),
        QStringLiteral("       C.OBSERVACAO, C.OBSERVACAO_RECEBIMENTO, C.QUANTIDADE_CAMINHAO, C.JUSTIFICATIVA_ACIMA_TABELA,"),
        QStringLiteral("       T.RAZAO_SOCIAL RAZAO_TRANSPORTADORA,"),
        QStringLiteral("       CASE WHEN C.TIPO_FRETE = 'C' THEN 'A Cargo do Comprador' ELSE 'A Cargo do Produtor' END TIPOFRETE,"),
        QStringLiteral("       ES.DESCRICAO DESCRICAO_ESPECIE, I.QUANTIDADE, I.PESO_MEDIO, I.VALOR_PAUTA, I.VALOR_ARROBA,"),
        QStringLiteral("       I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE VALORITEM,"),
        QStringLiteral("       sum(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE) OVER () VALOR_TOTAL,"),
        QStringLiteral("       sum(I.QUANTIDADE) OVER () QUANTIDADE_CABECAS,"),
        QStringLiteral("       PA.APROVACAO_ORDEM_COMPRA, TP.VALOR_BASE VALOR_TABELA_PRECO,"),
        QStringLiteral("       TP.VALOR_MARGEM_NEGOCIACAO VALOR_TABELA_TOLERANCIA, PO.TERMO_DE_ACEITE"),
        QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO C"),
        QStringLiteral("  JOIN TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN TORVA_PEC.ESPECIE_GADO ES ON ES.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
        QStringLiteral("  JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN TORVA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO"),
        QStringLiteral("  JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL"),
        QStringLiteral("  JOIN TORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PO ON PO.CODIGO_EMPRESA = C.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
        QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE"),
        QStringLiteral("  LEFT JOIN TORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA"),
        QStringLiteral("  LEFT JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM TP ON TP.ID_PRECO_ORIGINACAO = C.ID_PRECO_ORIGINACAO"),
        QStringLiteral("                                             AND TP.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
        QStringLiteral(" WHERE C.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"),
        QStringLiteral(" ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO"),
    };
}

QStringList SqlRelatorioAdiantamentoOrdemCompra()
{
    return {QStringLiteral("SELECT A.DATA_PAGAMENTO, A.TIPO, A.FAVORECIDO, A.CODIGO_BANCO, B.NOME NOME_BANCO, A.AGENCIA,"),
            QStringLiteral("       A.CONTA_CORRENTE, A.VALOR,"),
            QStringLiteral("       CASE WHEN A.DESCONTA_ACERTO_FINAL = 1 THEN 'Sim' ELSE 'Não' END DESCONTA_ACERTO_FINAL"),
            QStringLiteral("  FROM TORVA_PEC.ADIANTAMENTO_COMPRA_GADO A"),
            QStringLiteral("  LEFT JOIN TORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
            QStringLiteral(" WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
            QStringLiteral(" ORDER BY A.DATA_PAGAMENTO, A.ID_ADIANTAMENTO_COMPRA_GADO")};
}

namespace {

QFont arial(int pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(negrito);
    return f;
}

QString numero(const QVariant& v) { return v.isNull() ? QString() : cg::formatFloat(QStringLiteral("#,##0.00"), v.toDouble()); }

// A caption and its field on one line of a band.
void rotulo(Band& banda, const QString& texto, const QString& campo, double x, double y, double larguraRotulo,
            double larguraCampo)
{
    banda.addText(texto, QRectF(x, y, larguraRotulo, 4.5)).font = arial(8, true);
    banda.addField(campo, QRectF(x + larguraRotulo, y, larguraCampo, 4.5));
}

} // namespace

std::unique_ptr<Report> DocumentoOrdemCompra(cg::Query& relatorio, cg::Query& adiantamentos, cg::report::RowSource& linhas)
{
    auto r = std::make_unique<Report>();
    r->setPageSize(QPageSize::A4);
    r->setOrientation(QPageLayout::Portrait);
    r->setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r->setRowSource(&linhas);
    const double w = r->contentWidth();
    const QVariant ordem = relatorio.Active() && !relatorio.IsEmpty()
                               ? relatorio.FieldByName(QStringLiteral("id_ordem_compra_gado")).Value()
                               : QVariant();
    r->title = QStringLiteral("Ordem de Compra ") + ordem.toString();

    Band& cabecalho = r->pageHeader();
    cabecalho.height = 34;
    Item& logo = cabecalho.addImage(QImage(), QRectF(0, 0, 40, 18));
    logo.name = QStringLiteral("ppImage1");
    Item& titulo = cabecalho.addText(r->title, QRectF(45, 0, w - 45, 8));
    titulo.name = QStringLiteral("Titulo");
    titulo.font = arial(14, true);
    titulo.alignment = Qt::AlignRight | Qt::AlignVCenter;
    rotulo(cabecalho, QStringLiteral("Empresa:"), QStringLiteral("razao_social"), 45, 9, 22, w - 67);
    rotulo(cabecalho, QStringLiteral("Endereço:"), QStringLiteral("EnderecoEmpresa"), 45, 14, 22, w - 67);
    rotulo(cabecalho, QStringLiteral("Município:"), QStringLiteral("cidadeEmpresa"), 45, 19, 22, 60);
    rotulo(cabecalho, QStringLiteral("Fone/Fax:"), QStringLiteral("FoneFax"), 130, 19, 18, w - 148);
    rotulo(cabecalho, QStringLiteral("CNPJ / I.E."), QStringLiteral("CNPJ_INSCRICAO"), 45, 24, 22, w - 67);
    cabecalho.addLine(QPointF(0, 33), QPointF(w, 33));
    // The company logo, once per document; a failure to load it leaves the picture empty.
    r->beforePrint = [](Report& rep) {
        if (Item* imagem = rep.pageHeader().item(QStringLiteral("ppImage1")))
            imagem->image = LogotipoEmpresa();
    };

    cg::report::Group& grupo = r->addGroup(QStringLiteral("id_ordem_compra_gado"));
    Band& gh = grupo.header;
    gh.height = 86;
    const double meia = w / 2;
    rotulo(gh, QStringLiteral("Emissão:"), QStringLiteral("data_emissao"), 0, 1, 22, 40);
    rotulo(gh, QStringLiteral("Pecuarista:"), QStringLiteral("id_entidade_proprietario"), 0, 6, 22, 18);
    gh.addField(QStringLiteral("Nome_pecuarista"), QRectF(40, 6, meia - 40, 4.5));
    rotulo(gh, QStringLiteral("Propriedade:"), QStringLiteral("Id_Propriedade_Rural"), meia, 6, 22, 18);
    gh.addField(QStringLiteral("descricao_propriedade_rural"), QRectF(meia + 40, 6, meia - 40, 4.5));
    rotulo(gh, QStringLiteral("Endereço:"), QStringLiteral("endereco"), 0, 11, 22, meia - 22);
    rotulo(gh, QStringLiteral("CNPJ:"), QStringLiteral("CPF_CNPJ"), meia, 11, 22, 40);
    rotulo(gh, QStringLiteral("I.E.:"), QStringLiteral("inscricao_produtor"), meia + 62, 11, 10, meia - 72);
    rotulo(gh, QStringLiteral("Cidade:"), QStringLiteral("descricao_cidade"), 0, 16, 22, 50);
    gh.addField(QStringLiteral("uf"), QRectF(72, 16, 10, 4.5));
    rotulo(gh, QStringLiteral("Cep:"), QStringLiteral("cep"), meia, 16, 22, 30);
    rotulo(gh, QStringLiteral("Assessor:"), QStringLiteral("id_entidade_acessor"), 0, 21, 22, 18);
    gh.addField(QStringLiteral("Nome_Assessor"), QRectF(40, 21, meia - 40, 4.5));
    rotulo(gh, QStringLiteral("Fone:"), QStringLiteral("fone"), meia, 21, 22, 30);
    rotulo(gh, QStringLiteral("Fax:"), QStringLiteral("fax"), meia + 52, 21, 10, 30);
    rotulo(gh, QStringLiteral("Transportadora:"), QStringLiteral("sequencial_transportadora"), 0, 26, 25, 18);
    gh.addField(QStringLiteral("razao_transportadora"), QRectF(43, 26, meia - 43, 4.5));
    rotulo(gh, QStringLiteral("Qtde. Veículos:"), QStringLiteral("quantidade_caminhao"), meia, 26, 25, 15);
    rotulo(gh, QStringLiteral("Frete:"), QStringLiteral("TipoFrete"), 0, 31, 22, 50);
    rotulo(gh, QStringLiteral("KM Total:"), QStringLiteral("km_frete"), meia, 31, 22, 30);
    const auto caixa = [&](const QString& tituloCaixa, const QString& campo, double y) {
        gh.addText(tituloCaixa, QRectF(0, y, w, 4.5)).font = arial(8, true);
        Item& texto = gh.addField(campo, QRectF(0, y + 5, w, 13));
        texto.wordWrap = true;
        texto.frame = true;
        texto.alignment = Qt::AlignLeft | Qt::AlignTop;
    };
    caixa(QStringLiteral("Observações Gerais"), QStringLiteral("observacao"), 37);
    caixa(QStringLiteral("Observações Recebimento"), QStringLiteral("observacao_recebimento"), 56);
    struct Coluna {
        const char* titulo;
        const char* campo;
        double largura;
        bool numero;
    };
    const Coluna colunas[] = {{"Espécie do Gado", "descricao_especie", 60, false}, {"Quantidade", "quantidade", 24, true},
                              {"Média de Peso", "peso_medio", 26, true},         {"Valor Pauta", "valor_pauta", 26, true},
                              {"Valor Arroba", "valor_arroba", 26, true},        {"Valor Item", "ValorItem", 0, true}};
    Band& detalhe = r->detail();
    detalhe.height = 5;
    double x = 0;
    for (const Coluna& c : colunas) {
        const double largura = c.largura > 0 ? c.largura : w - x;
        const Qt::Alignment alinha = (c.numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        Item& t = gh.addText(QString::fromUtf8(c.titulo), QRectF(x, 80, largura, 5));
        t.font = arial(8, true);
        t.alignment = alinha;
        Item& f = detalhe.addField(QString::fromUtf8(c.campo), QRectF(x, 0, largura, 5));
        f.alignment = alinha;
        if (c.numero)
            f.format = numero;
        x += largura;
    }
    gh.addLine(QPointF(0, 85.5), QPointF(w, 85.5));

    Band& rodapeGrupo = grupo.footer;
    rodapeGrupo.height = 8;
    rodapeGrupo.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    rodapeGrupo.addText(QStringLiteral("Totais"), QRectF(0, 1.5, 60, 5)).font = arial(8, true);
    Item& cabecas = rodapeGrupo.addField(QStringLiteral("Quantidade_Cabecas"), QRectF(60, 1.5, 24, 5));
    cabecas.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cabecas.format = numero;
    Item& total = rodapeGrupo.addField(QStringLiteral("valor_total"), QRectF(w - 40, 1.5, 40, 5));
    total.alignment = Qt::AlignRight | Qt::AlignVCenter;
    total.format = numero;

    // The advances, under the totals, only when the order has any.
    adiantamentos.Close();
    adiantamentos.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(ordem.isNull() ? QVariant(0) : ordem);
    adiantamentos.Open();
    if (!adiantamentos.IsEmpty()) {
        double y = 10;
        rodapeGrupo.addText(QStringLiteral("Adiantamentos"), QRectF(0, y, w, 5)).font = arial(9, true);
        y += 5;
        const Coluna colunasAdiantamento[] = {{"Data", "DATA_PAGAMENTO", 20, false}, {"Tipo", "TIPO", 22, false},
                                              {"Favorecido", "FAVORECIDO", 50, false}, {"Banco", "NOME_BANCO", 30, false},
                                              {"Agência", "AGENCIA", 16, false},       {"Conta Corrente", "CONTA_CORRENTE", 24, false},
                                              {"Valor", "VALOR", 0, true}};
        const auto linha = [&](const std::function<QString(const Coluna&)>& texto, bool negrito) {
            double xa = 0;
            for (const Coluna& c : colunasAdiantamento) {
                const double largura = c.largura > 0 ? c.largura : w - xa;
                Item& t = rodapeGrupo.addText(texto(c), QRectF(xa, y, largura, 4.5));
                t.font = arial(8, negrito);
                t.alignment = (c.numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                xa += largura;
            }
            y += 4.5;
        };
        linha([](const Coluna& c) { return QString::fromUtf8(c.titulo); }, true);
        double soma = 0;
        for (adiantamentos.First(); !adiantamentos.Eof(); adiantamentos.Next()) {
            soma += adiantamentos.FieldByName(QStringLiteral("VALOR")).AsFloat();
            linha([&](const Coluna& c) {
                const cg::Field& f = adiantamentos.FieldByName(QString::fromUtf8(c.campo));
                return c.numero ? numero(f.Value()) : f.DataType() == cg::ftDateTime ? cg::dateToStr(f.AsDate()) : f.AsString();
            },
                  false);
        }
        Item& t = rodapeGrupo.addText(QStringLiteral("Total Adiantamento: ") + numero(soma), QRectF(0, y, w, 4.5));
        t.font = arial(8, true);
        t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        rodapeGrupo.height = y + 6;
    }

    Band& resumo = r->summary();
    resumo.height = 22;
    Item& termo = resumo.addField(QStringLiteral("termo_de_aceite"), QRectF(0, 2, w, 18));
    termo.wordWrap = true;
    termo.alignment = Qt::AlignLeft | Qt::AlignTop;

    Band& rodape = r->pageFooter();
    rodape.height = 7;
    rodape.addLine(QPointF(0, 0), QPointF(w, 0));
    rodape.addText(QStringLiteral("TORVA - Sistemas Corporativos"), QRectF(0, 1, 60, 5));
    rodape.addText(relatorio.Active() && !relatorio.IsEmpty() ? relatorio.FieldByName(QStringLiteral("usuario")).AsString()
                                                              : QString(),
                   QRectF(62, 1, 40, 5));
    rodape.addSysData(SysData::DateTime, QRectF(w - 90, 1, 55, 5), QStringLiteral("Emissão "));
    rodape.addSysData(SysData::PageNumber, QRectF(w - 30, 1, 30, 5), QStringLiteral("Página "));
    return r;
}
