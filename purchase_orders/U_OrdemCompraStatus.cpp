/*
 * Carries out the status changes of a cattle purchase order picked in the list: closing or
 * reopening, cancelling and approving, with the PDF documents and log rows that go with them. A
 * list action works on the current row of the query in ContextoStatusOrdem, through a record
 * window that lives as long as the action. Closing and cancelling ask their questions first and
 * write afterwards inside EmTransacaoDaAcao; if that fails, the list is read again, since its row
 * in memory may hold values that were not stored. The approval document is rendered to a temporary
 * folder and loaded from there into the database.
 */
#include "purchase_orders/U_OrdemCompraStatus.h"

#include "framework/dialogs/U_LoginOrdemCompra.h"
#include "framework/routines/U_Rotinas.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/QueryRowSource.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/U_OrdemCompraDetalhe.h"
#include "purchase_orders/U_OrdemCompraJustificativaPreco.h"
#include "platform/db/Transaction.h"
#include "purchase_orders/U_OrdemCompraSql.h"
#include "purchase_orders/U_OrdemCompraVerificacoes.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// FieldByName looks the columns up by these texts, so they must match the column names of the list
// query, accents and spaces included.
const QString kNumero = QStringLiteral("Número Ordem Compra");
const QString kSituacao = QStringLiteral("Situação");
const QString kDescricao = QStringLiteral("Descrição Situação");

double numeroOrdem(cg::Query& m) { return m.FieldByName(kNumero).AsFloat(); }

QString situacaoDe(cg::Query& m)
{
    // A null, empty or blank status counts as pending, so callers can compare with "PE" without
    // testing for a missing value.
    const QString s = m.FieldByName(kSituacao).AsString().trimmed();
    return s.isEmpty() ? QStringLiteral("PE") : s;
}

cg::Field& campo(cg::Query& m, const QString& nome) { return m.FieldByName(nome); }

// A check's refusal: the warning, and false.
bool avisa(const QString& texto)
{
    cg::showMessage(texto, cg::MessageKind::Warning);
    return false;
}

void editar(cg::Query& m)
{
    // An edit or insert already under way is left as it is, so several steps can set fields of the
    // same row one after another before it is applied.
    if (m.State() != cg::dsEdit && m.State() != cg::dsInsert)
        m.Edit();
}

// Closed by the user now: status, description, the server's day and the database user.
void marcaFechada(cg::Query& m)
{
    // Changes the row in memory; the caller has to apply the record afterwards.
    editar(m);
    campo(m, kSituacao).setAsString(QStringLiteral("FE"));
    campo(m, kDescricao).setAsString(QStringLiteral("Fechada"));
    campo(m, QStringLiteral("DATA_FECHAMENTO")).setAsDate(DataHoraServidor().date());
    campo(m, QStringLiteral("USUARIO_FECHAMENTO")).setAsString(UsuarioBanco());
}

// A private folder for the documents of one action, removed with what it holds.
struct PastaTemporaria {
    // The folder is created with this object and deleted with it, so a document must be read into
    // memory before the object leaves scope.
    QTemporaryDir pasta;
    QString arquivo(const QString& nome) const
    {
        // Checked when a path is asked for: without a folder the action stops with a message
        // instead of writing somewhere else.
        if (!pasta.isValid())
            throw cg::Error(QStringLiteral("Não foi possível criar a pasta temporária dos documentos da ordem de compra."));
        return pasta.filePath(nome);
    }
};

QByteArray leArquivo(const QString& caminho)
{
    // An unreadable file and an empty one both give an empty array. Callers take that as "no
    // document" and leave what is stored untouched.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The list and its buttons follow the stored order again after a failed action.
void reposiciona(ContextoStatusOrdem& c)
{
    // The list is read first, so that the buttons are set from the stored status and not from the
    // abandoned edit.
    RelerOrdem(*c.MainTable);
    if (c.AtivaBotoes)
        c.AtivaBotoes();
}

// The record window of a list action: hidden, referenced while the action runs.
struct JanelaDaAcao {
    TF_OrdemCompraDetalhe janela;
    JanelaDaAcao(ContextoStatusOrdem& c) : janela(*c.MainTable, c.janela)
    {
        // The window gets the list's context before any question or action runs on it.
        janela.contextoLista = &c;
        F_OrdemCompraDetalhe = &janela;
    }
};

} // namespace

// ---- Shared routines ---------------------------------------------------------------------------

void RelerOrdem(cg::Query& m)
{
    if (!m.Active())
        return;
    // The number is kept before closing, because afterwards there is no current row to read it
    // from. An empty list gives a null and skips the search at the end.
    const QVariant numero = m.IsEmpty() ? QVariant() : campo(m, kNumero).Value();
    // An open edit is cancelled first, then the changes still held in the query are dropped; only
    // then is it closed and opened again for fresh rows.
    if (m.State() == cg::dsEdit || m.State() == cg::dsInsert)
        m.Cancel();
    m.CancelUpdates();
    m.Close();
    m.Open();
    // Puts the cursor back on the same order. The result is not looked at: the order may have left
    // the list's filter.
    if (!numero.isNull())
        m.Locate(kNumero, numero);
}

bool ValidaPlanejamentos(double idOrdemCompraGado)
{
    // True means that the order may be reopened. COUNT delivers one row even when nothing matches,
    // so QTD can be read without testing for an empty result.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT COUNT(*) QTD FROM TORVA_PEC.TRANSPORTE_ANIMAL T"),
                       QStringLiteral(" WHERE T.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND T.DATA_ENCERRAMENTO IS NOT NULL")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdemCompraGado);
    q->Open();
    // With no finished transport the comparison is true and avisa is not called. With one or more,
    // avisa shows the warning and its false becomes the result.
    return q->FieldByName(QStringLiteral("QTD")).AsInteger() == 0
           || avisa(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento de "
                                   "transporte finalizado para a mesma.\rPara realizar essa operação será necessário "
                                   "desfazer a finalização do(s) planejamento(s) de transporte desta ordem de compra!"));
}

bool validarParametrizacaoAprovacaoPrecoAcimaTabela(double codigoEmpresa)
{
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(codigoEmpresa);
    // Refuses a single combination, the values 1, 2 and 0. With 1, 2 and 1, or with 1, 1 and 0, it
    // returns true without a message. When closing, a false does not stop the order; it skips the
    // steps that follow the plain closing.
    return !(p.aprovacaoPrecoAcimaWf == 1 && p.validarCotaOc == 2 && p.aprovacaoOrdemCompra == 0)
           || avisa(QStringLiteral("Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro da "
                                   "Tolerância. É ncessário habilitar \"Utiliza Aprovação de Ordens de Compra\" nos "
                                   "Parâmetros de Compra de Matéria-Prima"));
}

bool PrecoAcimaDaMargem(double idOrdemCompraGado)
{
    // Two sources count: an item whose status is 'AM', or a negotiated price above table price
    // plus margin. A missing margin is taken as 0, and the limit itself still passes: with table
    // 300 and margin 5, 305 is within and 305.01 is above. Just the existence of a row matters, so
    // UNION ALL need not remove duplicates.
    auto q = ConsultaOrdemCompra({QStringLiteral("SELECT I.ID_ITEM_ORDEM_COMPRA_GADO FROM TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I"),
                       QStringLiteral(" WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND I.SITUACAO = 'AM'"),
                       QStringLiteral("UNION ALL"),
                       QStringLiteral("SELECT N.ID_PRECO_ORIGINACAO_ITEM_OC FROM TORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N"),
                       QStringLiteral("  JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM T ON T.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM"),
                       QStringLiteral(" WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                       QStringLiteral("   AND N.VALOR_NEGOCIADO > N.VALOR_TABELA + NVL(T.VALOR_MARGEM_NEGOCIACAO, 0)")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdemCompraGado);
    q->Open();
    return !q->IsEmpty();
}

void InsereLog(double ordem_compra, const QString& tipo)
{
    // The key comes from the sequence inside the statement. When closing, this runs in the
    // action's transaction, so the entry belongs to the same unit of work as the approval it
    // records.
    auto q = ConsultaOrdemCompra({QStringLiteral("insert into torva_pec.historico_aprovacao_compra"),
                       QStringLiteral("  (id_historico_aprovacao_compra, id_ordem_compra_gado, tipo)"),
                       QStringLiteral("values (torva_pec.sq_historico_aprovacao_compra.nextval, :ordem_compra, :tipo)")});
    q->ParamByName(QStringLiteral("ordem_compra")).setAsFloat(ordem_compra);
    q->ParamByName(QStringLiteral("tipo")).setAsString(tipo);
    q->ExecSQL();
}

bool ImprimeAnexoAprovacao(double idOrdemCompraGado, const QString& arquivo)
{
    // One row per item, with the order's data repeated on each. Items use an inner join, so an
    // order without items gives no rows; the left joins keep it printable without adviser, carrier
    // or price table. Address, CNPJ and registration come from the property first, then from the
    // owner. Item values are rounded before they are summed, so the total equals the printed
    // lines: two items of 10.004 give 20.00, not 20.01. The price join counts on one row per table
    // and species, since a second would repeat the item in the totals.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT O.ID_ORDEM_COMPRA_GADO, O.DATA_EMISSAO, EP.CODIGO_ENTIDADE COD_PECUARISTA, EP.NOME PECUARISTA,"),
         QStringLiteral("       PR.ID_PROPRIEDADE_RURAL, PR.DESCRICAO PROPRIEDADE, NVL(PR.ENDERECO, EP.ENDERECO) ENDERECO,"),
         QStringLiteral("       NVL(PR.CNPJ_PROPRIEDADE, EP.CPF_CNPJ) CNPJ, NVL(PR.INSCRICAO_PRODUTOR, PC.INSCRICAO_PRODUTOR) IE,"),
         QStringLiteral("       CI.DESCRICAO CIDADE, PR.CEP, EA.CODIGO_ENTIDADE COD_ASSESSOR, EA.NOME ASSESSOR, EP.FONE, EP.FAX,"),
         QStringLiteral("       T.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL TRANSPORTADORA, O.QUANTIDADE_CAMINHAO,"),
         QStringLiteral("       CASE WHEN O.TIPO_FRETE = 'C' THEN 'A Cargo do Comprador' ELSE 'A Cargo do Produtor' END FRETE,"),
         QStringLiteral("       O.OBSERVACAO, O.OBSERVACAO_RECEBIMENTO, O.JUSTIFICATIVA_ACIMA_TABELA,"),
         QStringLiteral("       E.DESCRICAO ESPECIE, I.QUANTIDADE, I.PESO_MEDIO, I.VALOR_ARROBA,"),
         QStringLiteral("       ROUND(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE, 2) VALOR_ITEM,"),
         QStringLiteral("       PI.VALOR_BASE VALOR_TABELA_PRECO, PI.VALOR_BASE + NVL(PI.VALOR_MARGEM_NEGOCIACAO, 0) VALOR_TABELA_TOLERANCIA,"),
         QStringLiteral("       SUM(I.QUANTIDADE) OVER () TOTAL_CABECAS,"),
         QStringLiteral("       SUM(ROUND(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE, 2)) OVER () TOTAL_VALOR,"),
         QStringLiteral("       NVL(P.APROVACAO_ORDEM_COMPRA, 0) APROVACAO_ORDEM_COMPRA"),
         QStringLiteral("  FROM TORVA_PEC.ORDEM_COMPRA_GADO O"),
         QStringLiteral("  JOIN TORVA_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PRECO_ORIGINACAO_ITEM PI ON PI.ID_PRECO_ORIGINACAO = O.ID_PRECO_ORIGINACAO"),
         QStringLiteral("                                           AND PI.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
         QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"),
         QStringLiteral("  LEFT JOIN TORVA_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"),
         QStringLiteral("  LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = PR.CEP"),
         QStringLiteral("  LEFT JOIN TORVA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE"),
         QStringLiteral("  LEFT JOIN TORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = O.SEQUENCIAL_TRANSPORTADORA"),
         QStringLiteral("  LEFT JOIN TORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
         QStringLiteral(" ORDER BY I.ID_ITEM_ORDEM_COMPRA_GADO")});
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdemCompraGado);
    q->Open();
    // Returns before any file is written; callers notice it by the result or by the missing file.
    if (q->IsEmpty())
        return false;
    const QString dinheiro = QStringLiteral("#,##0.00");
    for (const char* nome : {"PESO_MEDIO", "VALOR_ARROBA", "VALOR_ITEM", "VALOR_TABELA_PRECO", "VALOR_TABELA_TOLERANCIA",
                             "TOTAL_VALOR"})
        q->FieldByName(QLatin1String(nome)).setDisplayFormat(dinheiro);
    // Read before the report walks through the rows, because it decides whether a box is laid out
    // at all.
    const QString justificativa = q->FieldByName(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA")).AsString();

    // A query of its own: joined to the items, the payment terms would multiply the rows and
    // inflate the totals.
    auto termos = ConsultaOrdemCompra({QStringLiteral("SELECT F.CODIGO_FORMA_PAGAMENTO, F.DATA, F.PORCENTAGEM, F.VALOR_PARCELA"),
                            QStringLiteral("  FROM TORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F"),
                            QStringLiteral(" WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                            QStringLiteral(" ORDER BY F.DATA, F.ID_FORMA_PAGAMEN_ORDEM_COMPRA")});
    termos->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsFloat(idOrdemCompraGado);
    termos->Open();

    cg::report::Report r;
    r.title = QStringLiteral("Ordem de Compra");
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    // Taken after the margins are set, as the usable width depends on them.
    const double w = r.contentWidth();
    QFont negrito(QStringLiteral("Arial"), 9, QFont::Bold);

    cg::report::Band& topo = r.pageHeader();
    topo.height = 12;
    topo.addText(QStringLiteral("Ordem de Compra Nº"), QRectF(0, 2, 60, 8)).font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    topo.addText(cg::floatToStr(idOrdemCompraGado), QRectF(60, 2, 40, 8)).font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);

    // All rows carry the same order number, so there is one group: its header prints the order's
    // data, the detail its items and the footer the totals.
    cg::report::Group& g = r.addGroup(QStringLiteral("ID_ORDEM_COMPRA_GADO"));
    double y = 0;
    // y is the running position in the header, and each call moves it down by 5. With one field
    // the value takes the rest of the line; with two, a code stands at 32 and its text at 52. The
    // fourteen calls below take y from 0 to 70.
    const auto linha = [&](const QString& rotulo, const QString& campo1, const QString& campo2 = {}) {
        g.header.addText(rotulo, QRectF(0, y, 32, 5)).font = negrito;
        if (campo2.isEmpty()) {
            g.header.addField(campo1, QRectF(32, y, w - 32, 5));
        } else {
            g.header.addField(campo1, QRectF(32, y, 20, 5));
            g.header.addField(campo2, QRectF(52, y, w - 52, 5));
        }
        y += 5;
    };
    linha(QStringLiteral("Emissão:"), QStringLiteral("DATA_EMISSAO"));
    linha(QStringLiteral("Pecuarista:"), QStringLiteral("COD_PECUARISTA"), QStringLiteral("PECUARISTA"));
    linha(QStringLiteral("Propriedade:"), QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("PROPRIEDADE"));
    linha(QStringLiteral("Endereço:"), QStringLiteral("ENDERECO"));
    linha(QStringLiteral("CNPJ:"), QStringLiteral("CNPJ"));
    linha(QStringLiteral("I.E.:"), QStringLiteral("IE"));
    linha(QStringLiteral("Cidade:"), QStringLiteral("CIDADE"));
    linha(QStringLiteral("Cep:"), QStringLiteral("CEP"));
    linha(QStringLiteral("Assessor:"), QStringLiteral("COD_ASSESSOR"), QStringLiteral("ASSESSOR"));
    linha(QStringLiteral("Fone:"), QStringLiteral("FONE"));
    linha(QStringLiteral("Fax:"), QStringLiteral("FAX"));
    linha(QStringLiteral("Transportadora:"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("TRANSPORTADORA"));
    linha(QStringLiteral("Qtde. Veículos:"), QStringLiteral("QUANTIDADE_CAMINHAO"));
    linha(QStringLiteral("Frete:"), QStringLiteral("FRETE"));
    // A box takes 19 in all: a gap of 1, the frame of 17 (title 5, text 12) and 1 more below. From
    // y = 70 the first frame starts at 71 and y ends at 89, the second leaves it at 108.
    const auto caixa = [&](const QString& titulo, const QString& campoTexto) {
        y += 1;
        g.header.addText(titulo, QRectF(0, y, w, 5)).font = negrito;
        g.header.addField(campoTexto, QRectF(0, y + 5, w, 12)).wordWrap = true;
        g.header.addRect(QRectF(0, y, w, 17));
        y += 18;
    };
    caixa(QStringLiteral("Observações Gerais"), QStringLiteral("OBSERVACAO"));
    caixa(QStringLiteral("Observações Recebimento"), QStringLiteral("OBSERVACAO_RECEBIMENTO"));
    // Without a stored justification the box is left out and takes no height, as what follows is
    // placed from y.
    if (!justificativa.isNull())
        caixa(QStringLiteral("Justificativa Negociação Acima da Tolerância da Tabela de Preços"),
              QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA"));
    const QStringList titulos = {QStringLiteral("Espécie do Gado"), QStringLiteral("Quantidade"), QStringLiteral("Média de Peso"),
                                 QStringLiteral("Valor Unitário"), QStringLiteral("Valor Item"), QStringLiteral("Valor Tabela"),
                                 QStringLiteral("Tolerância")};
    // Runs parallel to titulos: the same index gives a column's heading and its field, so an entry
    // added to one list needs its partner in the other.
    const QStringList campos = {QStringLiteral("ESPECIE"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO_MEDIO"),
                                QStringLiteral("VALOR_ARROBA"), QStringLiteral("VALOR_ITEM"), QStringLiteral("VALOR_TABELA_PRECO"),
                                QStringLiteral("VALOR_TABELA_TOLERANCIA")};
    const double primeira = 49;
    // The first column has a fixed width and the rest share what is left. With w = 199, (199 - 49)
    // / 6 = 25, so column 1 starts at 49 and column 4 at 49 + 3 * 25 = 124.
    const double outra = (w - primeira) / (titulos.size() - 1);
    const auto coluna = [&](int i) { return i == 0 ? QRectF(0, 0, primeira, 5) : QRectF(primeira + (i - 1) * outra, 0, outra, 5); };
    for (int i = 0; i < titulos.size(); ++i) {
        auto& t = g.header.addText(titulos[i], coluna(i).translated(0, y + 1));
        t.font = negrito;
        if (i > 0)
            t.alignment = Qt::AlignRight | Qt::AlignVCenter;
        auto& c = r.detail().addField(campos[i], coluna(i));
        if (i > 0)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // Known only now, once the boxes are placed. The headings start at y + 1 and are 5 high, so
    // they end inside it: with y = 108 they reach 114 of 115.
    g.header.height = y + 7;
    r.detail().height = 5;
    g.footer.height = 7;
    g.footer.addText(QStringLiteral("Totais"), QRectF(0, 1, primeira, 5)).font = negrito;
    // Columns 1 and 4 are the places of QUANTIDADE and VALOR_ITEM in campos; reordering that list
    // means changing these numbers. The totals are window sums, the same on each row.
    g.footer.addField(QStringLiteral("TOTAL_CABECAS"), coluna(1).translated(0, 1)).alignment = Qt::AlignRight | Qt::AlignVCenter;
    g.footer.addField(QStringLiteral("TOTAL_VALOR"), coluna(4).translated(0, 1)).alignment = Qt::AlignRight | Qt::AlignVCenter;

    cg::report::Band& resumo = r.summary();
    double ys = 2;
    resumo.addText(QStringLiteral("Formas de Pagamento"), QRectF(0, ys, w, 5)).font = negrito;
    ys += 5;
    const QStringList titulosPrazo = {QStringLiteral("Código"), QStringLiteral("Vencimento Prev."), QStringLiteral("Percentual"),
                                      QStringLiteral("Valor Parcela")};
    for (int i = 0; i < titulosPrazo.size(); ++i)
        resumo.addText(titulosPrazo[i], QRectF(i * w / 4, ys, w / 4, 5)).font = negrito;
    ys += 5;
    // The terms are written as fixed texts while the layout is built, because the report's row
    // source is the item query. Three terms take ys from 12 to 27 and the band to 29; without
    // terms the headings still print.
    for (termos->First(); !termos->Eof(); termos->Next()) {
        const QStringList valores = {
            termos->FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).AsString(),
            cg::dateToStr(termos->FieldByName(QStringLiteral("DATA")).AsDate()),
            cg::formatFloat(QStringLiteral("0.00 %"), termos->FieldByName(QStringLiteral("PORCENTAGEM")).AsFloat()),
            cg::formatFloat(dinheiro, termos->FieldByName(QStringLiteral("VALOR_PARCELA")).AsFloat())};
        for (int i = 0; i < valores.size(); ++i)
            resumo.addText(valores[i], QRectF(i * w / 4, ys, w / 4, 5));
        ys += 5;
    }
    resumo.height = ys + 2;

    cg::report::Band& rodape = r.pageFooter();
    rodape.height = 6;
    rodape.addText(QStringLiteral("Compra de Gado - ") + UsuarioBanco(), QRectF(0, 1, w / 2, 5));
    rodape.addSysData(cg::report::SysData::DateTime, QRectF(w / 2, 1, w / 4, 5));
    auto& pagina = rodape.addSysData(cg::report::SysData::PageNumber, QRectF(w * 3 / 4, 1, w / 4, 5), QStringLiteral("Página "));
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;

    // The report gets a pointer to this local row source, so it has to be generated before the
    // function returns.
    cg::report::QueryRowSource linhas(*q);
    r.setRowSource(&linhas);
    cg::report::writePdf(r.generate(), arquivo);
    // Tells that the order had items; gerarAnexoParaAprovacao still reads the file back before it
    // stores anything.
    return true;
}

void gerarAnexoParaAprovacao(const ContextoStatusOrdem& c)
{
    cg::Query& m = *c.MainTable;
    const double id = numeroOrdem(m);
    const QString nome = QStringLiteral("OC_MATERIA_PRIMA") + cg::floatToStr(id);
    // Declared before the PDF is made and alive to the end of the function, so the file is still
    // there when it is read.
    PastaTemporaria pasta;
    const QString arquivo = pasta.arquivo(nome + QStringLiteral(".pdf"));
    // Only a company that uses order approval gets the attachment (an order without items has none).
    const QVariant aprovacao = BuscaValor(QStringLiteral("torva_pec.parametros"), QStringLiteral("aprovacao_ordem_compra"),
                                          QStringLiteral("codigo_empresa"), {}, campo(m, QStringLiteral("Empresa")).Value());
    // The company's parameter is tested first, so no PDF is rendered where it is not 1. A null
    // parameter converts to 0 and ends here too.
    if (aprovacao.toInt() != 1 || !ImprimeAnexoAprovacao(id, arquivo))
        return;
    const QByteArray pdf = leArquivo(arquivo);
    if (pdf.isEmpty())
        return;
    const QString chave = cg::floatToStr(id);
    // Deleting comes after the PDF is in memory, so a document that could not be made leaves the
    // earlier attachment in place. The pair of base table 8 and order number as text identifies
    // the attachment, and the insert below must use the same pair, or the next run would not find
    // the row to replace.
    auto apaga = ConsultaOrdemCompra({QStringLiteral("delete from torva_ger.workflow_anexo"),
                           QStringLiteral(" where id_tabela_base = 8 and chave = :chave")});
    apaga->ParamByName(QStringLiteral("chave")).setAsString(chave);
    apaga->ExecSQL();
    auto insere = ConsultaOrdemCompra({QStringLiteral("insert into torva_ger.workflow_anexo"),
                            QStringLiteral("  (id_workflow_anexo, id_tabela_base, chave, data_criacao, usuario_criacao, nome_anexo, anexo)"),
                            QStringLiteral("values (:id_workflow_anexo, 8, :chave, :data_criacao, :usuario_criacao, :nome_anexo, :anexo)")});
    insere->ParamByName(QStringLiteral("id_workflow_anexo")).setAsFloat(ProximoSequencial(QStringLiteral("torva_ger.sq_workflow_anexo")));
    insere->ParamByName(QStringLiteral("chave")).setAsString(chave);
    insere->ParamByName(QStringLiteral("data_criacao")).setAsDateTime(DataHoraServidor());
    insere->ParamByName(QStringLiteral("usuario_criacao")).setAsString(UsuarioBanco());
    // The stored name goes without the .pdf ending, which belongs to the temporary file alone.
    insere->ParamByName(QStringLiteral("nome_anexo")).setAsString(nome);
    insere->ParamByName(QStringLiteral("anexo")).setAsBlob(pdf);
    insere->ExecSQL();
}

void gravaPDFOrdemCompra(const ContextoStatusOrdem& c, double AIdOrdemCompraGado)
{
    PastaTemporaria pasta;
    const QString arquivo = pasta.arquivo(QStringLiteral("OrdemCompraGado_") + cg::floatToStr(AIdOrdemCompraGado) +
                                          QStringLiteral(".pdf"));
    // The caller's own order document is preferred when the context supplies one; the approval
    // layout is the fallback. That one writes no file for an order without items, so the read
    // below comes back empty and the column keeps its value.
    if (c.imprimeDocumentoOrdem)
        c.imprimeDocumentoOrdem(AIdOrdemCompraGado, arquivo);
    else
        ImprimeAnexoAprovacao(AIdOrdemCompraGado, arquivo);
    const QByteArray pdf = leArquivo(arquivo);
    if (pdf.isEmpty())
        return;
    auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado set pdf_aceite_negociacao_m_futuro = :pdf"),
                       QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado")});
    q->ParamByName(QStringLiteral("pdf")).setAsBlob(pdf);
    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(AIdOrdemCompraGado);
    q->ExecSQL();
}

// ---- Close -------------------------------------------------------------------------------------

bool ExecutaFechamentoOrdem(ContextoStatusOrdem& c, TF_OrdemCompraDetalhe& detalhe)
{
    // Closes the order or undoes its closing. The sequence is checks, questions, then one
    // transaction with the writes. False means that a check refused or the user gave up, with
    // nothing written here; failures leave as exceptions.
    cg::Query& m = *c.MainTable;
    const double id = numeroOrdem(m);
    // Just an order already closed is tested against its transports, because the action would
    // reopen it.
    if (situacaoDe(m) == QLatin1String("FE") && !ValidaPlanejamentos(id))
        return false;
    const ParametrosOrdemCompra p = LeParametrosOrdemCompra(c.codigoEmpresaLinha);
    // No result is looked at, so a refusal has to arrive as an exception.
    validaFormaPagamento(id, p.ativaAlcadaCompra, c.codigoEmpresaLinha);
    bool desfazer = false;
    // desfazer is filled in by the question: true when the closing is to be undone. It then skips
    // the price questions below.
    if (!detalhe.PerguntaFechar(m, desfazer))
        return false;
    // Needs both the company's parameter and the order's own mark; either one missing leaves the
    // future-market steps out.
    const bool mercadoFuturo =
        p.aceiteNegociacaoFutura == 1 && campo(m, QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")).AsInteger() == 1;

    // Everything the user must answer comes before the transaction.
    bool seguimento = false;
    bool justificar = false;
    QString justificativa;
    if (!desfazer) {
        // When this is false the order is still closed by ExecutaFechar, but without price check,
        // automatic approval or attachments.
        seguimento = validarParametrizacaoAprovacaoPrecoAcimaTabela(c.codigoEmpresaLinha);
        // The price query runs only if the parameters passed.
        justificar = seguimento && PrecoAcimaDaMargem(id);
        if (justificar) {
            TF_OrdemCompraJustificativaPreco dialogo(c.janela);
            dialogo.ShowModal();
            justificativa = dialogo.justificativa();
            // Spaces alone do not count as a justification.
            if (justificativa.trimmed().isEmpty()) {
                cg::showMessage(QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"),
                                cg::MessageKind::Warning, QMessageBox::Ok, c.janela);
                throw cg::Abort(); // the order stays pending, without closing date or user
            }
        }
    }

    // Order row, approval date, log entry and documents are written as one unit. The second
    // callback brings the list back to the stored data, as the row in memory may already have been
    // edited.
    EmTransacaoDaAcao([&] {
        detalhe.ExecutaFechar(m, desfazer);
        // The branch follows the status that ExecutaFechar left in the row, not the user's answer.
        // An empty status reads as "PE" and so takes the undone branch.
        if (situacaoDe(m) != QLatin1String("PE")) {
            if (seguimento) {
                // Approves at once when no price is above the margin and the parameters are 2 and
                // 1. With these two, seguimento being true also implies that aprovacaoOrdemCompra
                // is not 0. An order that needed a justification becomes "FE" instead.
                const bool aprovaJa = !justificar && p.validarCotaOc == 2 && p.aprovacaoPrecoAcimaWf == 1;
                if (aprovaJa) {
                    editar(m);
                    campo(m, kSituacao).setAsString(QStringLiteral("AP"));
                    campo(m, kDescricao).setAsString(QStringLiteral("Aprovada"));
                } else {
                    marcaFechada(m);
                    if (justificar)
                        campo(m, QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA")).setAsString(justificativa);
                }
                // Applied before the steps below, since they work on the stored order: the update
                // adds to its row, and the attachment's query reads the justification from the
                // table, not from this row in memory.
                detalhe.aplicaRegistro(m);
                if (aprovaJa) {
                    // No server approval and no webhook post, but the approval's date and user.
                    auto q = ConsultaOrdemCompra({QStringLiteral("update torva_pec.ordem_compra_gado"),
                                       QStringLiteral("   set data_aprovacao = :data_aprovacao, usuario_aprovacao = :usuario_aprovacao"),
                                       QStringLiteral(" where id_ordem_compra_gado = :id_ordem_compra_gado")});
                    q->ParamByName(QStringLiteral("data_aprovacao")).setAsDateTime(DataHoraServidor());
                    q->ParamByName(QStringLiteral("usuario_aprovacao")).setAsString(UsuarioBanco());
                    q->ParamByName(QStringLiteral("id_ordem_compra_gado")).setAsFloat(id);
                    q->ExecSQL();
                    InsereLog(id, QStringLiteral("AP"));
                }
                // Made for an approved and for a closed order alike; the function itself decides
                // by the company's parameter.
                gerarAnexoParaAprovacao(c);
                if (mercadoFuturo)
                    gravaPDFOrdemCompra(c, id);
            }
        } else {
            // Undone: pending, without closing date or user; a future-market negotiation is pending again.
            editar(m);
            // The status needs no change, as situacaoDe already gave "PE"; the description and the
            // closing data are brought in line with it.
            campo(m, kDescricao).setAsString(QStringLiteral("Pendente"));
            campo(m, QStringLiteral("DATA_FECHAMENTO")).Clear();
            campo(m, QStringLiteral("USUARIO_FECHAMENTO")).Clear();
            if (mercadoFuturo) {
                campo(m, QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).setAsString(QStringLiteral("P"));
                campo(m, QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO")).setAsString(QStringLiteral("Pendente"));
                // The earlier answer and refusal reason go too, so that the negotiation pending
                // again does not carry an old reply.
                campo(m, QStringLiteral("RESPOSTA_NEGOCIACAO_M_FUTURO")).Clear();
                campo(m, QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO")).Clear();
            }
            detalhe.aplicaRegistro(m);
        }
    }, [&] { reposiciona(c); });
    // The way of success; after a failure reposiciona has already set the buttons.
    if (c.AtivaBotoes)
        c.AtivaBotoes();
    return true;
}

// ---- List actions ------------------------------------------------------------------------------

void FecharOrdemCompraLista(ContextoStatusOrdem& c)
{
    // The window must exist during the whole closing, so it is held here and not inside the call.
    // The result is not needed: a refusal has already been shown or was the user's own choice.
    JanelaDaAcao acao(c);
    ExecutaFechamentoOrdem(c, acao.janela);
}

void CancelarOrdemCompraLista(ContextoStatusOrdem& c)
{
    cg::Query& m = *c.MainTable;
    JanelaDaAcao acao(c);
    // Asked before the transaction opens, so that no lock waits for an answer.
    const DecisaoCancelamento decisao = acao.janela.PerguntaCancelar(m);
    EmTransacaoDaAcao([&] {
        if (decisao.acao != DecisaoCancelamento::Nada)
            acao.janela.ExecutaCancelar(m, decisao);
        // An order that is not cancelled (answered No, or undone) keeps no cancellation justification.
        const QString justificativa = QStringLiteral("JUSTIFICATIVA_CANCELAMENTO");
        // Looks the status up by order number after the cancellation has run, instead of relying
        // on the row. The null test avoids an edit and a write when there is no justification to
        // remove. This also runs when the decision was Nada.
        if (situacao_ordem_compra(numeroOrdem(m)) != QLatin1String("CA") && !campo(m, justificativa).IsNull()) {
            editar(m);
            campo(m, justificativa).Clear();
            acao.janela.aplicaRegistro(m);
        }
    }, [&] { reposiciona(c); });
    if (c.AtivaBotoes)
        c.AtivaBotoes();
}

void AprovarOrdemCompraLista(ContextoStatusOrdem& c)
{
    cg::Query& m = *c.MainTable;
    {
        // The inner block closes the login before the record window is built. The login result and
        // the order's company go to AprovacaoPermitida; on a refusal the function returns with
        // nothing started.
        TF_LoginOrdemCompra login(c.janela);
        login.ShowModal();
        if (!AprovacaoPermitida(login.conectou, login.current_user, campo(m, QStringLiteral("Empresa")).AsFloat(), c.janela))
            return;
    }
    JanelaDaAcao acao(c);
    // Runs without EmTransacaoDaAcao, so the buttons are refreshed by hand on both ways out, and
    // the failing way does not read the list again. The bare throw passes the original exception
    // on unchanged.
    try {
        acao.janela.Aprovar(m);
    } catch (...) {
        if (c.AtivaBotoes)
            c.AtivaBotoes();
        throw;
    }
    if (c.AtivaBotoes)
        c.AtivaBotoes();
}
