#include "payment_modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "framework/routines/U_Rotinas.h"
#include "payment_modalities/CadastroBancos.h"
#include "payment_modalities/U_LeitorCodBar.h"
#include "payment_modalities/U_ModalidadeConsultasJanela.h"
#include "payment_modalities/U_RecusaModalidade.h"
#include "payment_modalities/core/ModalidadeTitulo.h"
#include "payment_modalities/core/U_GravaModalidade.h"
#include "payment_modalities/core/U_RegrasModalidade.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/AplicaEstado.h"
#include "platform/ui/Binding.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"

#include <QEvent>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace {

// Bank tabs by paying bank (237 by its layout).
struct AbaBanco {
    int banco;
    const char* aba;
};
const AbaBanco kAbas[] = {{1, "TabBrasil"},     {33, "TabSantander"},  {41, "tabBanrisul"}, {341, "TabItau"},
                          {356, "TabReal"},     {399, "TabHSBC"},      {409, "TabUnibanco"}, {422, "tabSafra"},
                          {637, "tabSofisa"},   {745, "TabCitibank"},  {748, "TabSicredi"},  {756, "TbSSicoob"}};

void itens(cg::DBRadioGroup* g, std::initializer_list<std::pair<const char*, const char*>> lista)
{
    QStringList legendas;
    QVariantList valores;
    for (const auto& [valor, legenda] : lista) {
        valores << QString::fromUtf8(valor);
        legendas << QString::fromUtf8(legenda);
    }
    g->setItems(legendas, valores);
}

const char* const kServicoItau[][2] = {{"10", "Dividendos"}, {"15", "Debêntures "}, {"20", "Fornecedores"}, {"22", "Tributos"},
                                       {"30", "Salários"}, {"40", "Fundos De Investimentos"}, {"50", "Sinistros De Seguros"},
                                       {"60", "Despesas Viajante Em Trânsito"}, {"80", "Representantes Autorizados"},
                                       {"90", "Benefícios"}, {"98", "Diversos"}};

void servicoItau(cg::DBRadioGroup* g)
{
    QStringList legendas;
    QVariantList valores;
    for (const auto& s : kServicoItau) {
        valores << QString::fromUtf8(s[0]);
        legendas << QString::fromUtf8(s[1]);
    }
    g->setItems(legendas, valores);
}

} // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(cg::Query& modalidades,
                                                                       const ContextoTituloModalidade& contexto,
                                                                       QWidget* parent)
    : TF_DetailGrid2(parent), Contexto(contexto)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
    DS_Titulo_Modalidade = new cg::DataSource(this, &modalidades);
    DS_Titulo_Modalidade->setObjectName(QStringLiteral("DS_Titulo_Modalidade"));
    if (Contexto.DS_TituloPagar)
        Contexto.DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));
    cg::setupFormPart<Ui_TF_Titulo_Pagar_Detalhe_Modalidade>(this);
    auto* itau = new QWidget(TabItau);
    Itau.setupUi(itau);
    TabItau->layout()->addWidget(itau);
    cg::bindDataControls(this);
    resize(900, 600);
    FirstTabField = DBEdit2;
    MainTable = &modalidades;

    Itau.dbFormaLancamentoItau->setItems(LegendasFormaLancamento(341));
    servicoItau(Itau.rgTipoServicoItau);
    servicoItau(Itau.cxDBRG_itau_pix);
    itens(Itau.rgTipoServicoDupItau, {{"20", "Pagamento Fornecedores"}, {"98", "Pagamentos Diversos"}, {"22", "Tributos"}});
    itens(Itau.rgTipoServicoTributoItau, {{"22", "Pagamento de Tributos"}, {"90", "Pagamento Benefícios"}, {"98", "Pagamentos Diversos"}});
    itens(Itau.rgTipoPessoaItau, {{"F", "Física"}, {"J", "Jurídica"}});
    itens(Itau.cxTipoChave, {{"01", "Telefone"}, {"02", "E-mail"}, {"03", "CPF/CNPJ"}, {"04", "Chave Aleatória"}});
    itens(Itau.rgTipoConta, {{"01", "Conta Corrente"}, {"02", "Conta Pagamento"}, {"03", "Conta Poupança"}});
    Itau.rgTipoLayoutItau->setItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
    Itau.rgTipoLayoutItau->setItemIndex(0);
    Itau.grdCamposItau->setColumnCount(2);
    Itau.grdCamposItau->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
    Itau.grdCamposItau->horizontalHeader()->setStretchLastSection(true);
    Itau.grdCamposItau->setColumnWidth(0, 220);
    Itau.grdCamposItau->verticalHeader()->hide();

    LeitorCodBar = new TLeitorCodBar(this);
    lblStatusLeitor->setText(TextoStatusLeitor(false));

    cg::bindF3(DBEdit2, SpeedButton6);
    DBEdit2->OnExit = [this](QWidget*) { DBEdit2Exit(); };
    cg::on(SpeedButton7, &QToolButton::clicked, this, [this] { AbreCadastroBancos(); });
    cg::on(B_Leitor, &QPushButton::clicked, this, [this] { LeitorCodBar->B_LeitorClick(this); });
    cg::on(&LeitorCodBar->Porta(), &cg::SerialReader::connectionChanged, this,
           [this](bool aberto) { lblStatusLeitor->setText(TextoStatusLeitor(aberto)); });
    cg::on(&LeitorCodBar->Porta(), &cg::SerialReader::packetReceived, this, [this](const QString& codigo) {
        // A scan only fills the edit of the paying bank's entry; a locked row takes none.
        if (Bloqueada())
            return;
        const DestinoCodBar d = DestinoLeitorCodBar(static_cast<int>(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger()),
                                                    leiaute_pagfor, texto("MODALIDADE_PAGAMENTO"));
        if (d.recusa)
            MostraRecusa(*d.recusa, this);
        if (auto* e = findChild<QLineEdit*>(d.edit))
            e->setText(codigo.trimmed());
    });
    cg::on(Itau.dbFormaLancamentoItau, &QComboBox::activated, this, [this] { dbFormaLancamentoItauChange(); });
    cg::on(Itau.rgTipoLayoutItau, &cg::DBRadioGroup::changed, this, [this] { MontaGridCamposBoleto(); });
    Itau.edtCodBarItau->installEventFilter(this);
    cg::on(Itau.grdCamposItau, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 1 && item->row() < CamposGrid.size()) {
            CamposGrid[item->row()].valorCampo = item->text();
            SetaValorCampoBoleto(false);
        }
    });
    Consultas = new TConsultasModalidade(*this);
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() = default;

QString TF_Titulo_Pagar_Detalhe_Modalidade::texto(const char* campo) const
{
    return MainTable->FieldByName(QLatin1String(campo)).AsString();
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::editando() const
{
    return MainTable && (MainTable->State() == cg::dsInsert || MainTable->State() == cg::dsEdit);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::Bloqueada() const { return Contexto.v_nota_entrada_fechado == 1 || NO_Update; }

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow()
{
    FirstTabField = DBEdit2;
    B_Novo->setEnabled(Contexto.utiliza_devolucao == 0);
    const bool inserindo = MainTable->State() == cg::dsInsert;
    if (!inserindo)
        leiaute_pagfor = texto("LEIAUTE_PAGFOR");
    const cg::Field& bancoFornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    NovoCodBanco = bancoFornecedor.IsNull() ? 0 : bancoFornecedor.AsInteger();
    const cg::Field& banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    BancoModalidadeVerificado = banco.IsNull() ? std::nullopt : std::optional<qint64>(banco.AsInteger());
    Itau.pnlPagadorItau->hide();
    lblObservacaoPagfor->setText(Contexto.OBSERVACAO_PAGFOR);
    MostraTabBanco();
    TF_DetailGrid2::FormShow();
    CamposGrid.clear();
    Itau.grdCamposItau->setRowCount(0);
    Itau.edtCodBarItau->clear();
    Itau.rgTipoLayoutItau->setItemIndex(0);
    // A new row takes the supplier's account where it has none (a locked showing writes nothing).
    if (inserindo && !Bloqueada() && Contexto.Q_TituloPagar) {
        cg::Query f;
        f.setDatabase(&MainTable->database());
        f.SQL().setText(QStringLiteral(
            "SELECT /*PRG #6018 */ codigo_banco, conta_corrente_fornecedor, digito_conta_corrente, codigo_agencia, digito_agencia"
            "  FROM torva_mat.fornecedor WHERE codigo_fornecedor = :fornecedor"));
        f.ParamByName(QStringLiteral("fornecedor"))
            .setAsInteger(Contexto.Q_TituloPagar->FieldByName(QStringLiteral("Codigo_Fornecedor")).AsInteger());
        f.Open();
        if (!f.Eof()) {
            const std::pair<const char*, const char*> colunas[] = {
                {"CODIGO_BANCO_FORNECEDOR", "codigo_banco"}, {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
                {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"}, {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
                {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"}};
            for (const auto& [coluna, origem] : colunas) {
                cg::Field& c = MainTable->FieldByName(QLatin1String(coluna));
                if (c.AsString().isEmpty())
                    c.setValue(f.FieldByName(QLatin1String(origem)).Value());
            }
        }
    }
    // A PIX row pays a key, not an account; Banrisul's bank-data key keeps the account it pays.
    const QString forma = texto("MODALIDADE_PAGAMENTO");
    const bool dadosBancarios = banco.AsInteger() == 41 && texto("TIPO_CHAVE") == QLatin1String("05");
    if (!Bloqueada() && (forma == kModalidadePixChave || (forma == kModalidadePixQrCode && !inserindo)) && !dadosBancarios) {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            MainTable->FieldByName(QLatin1String(c)).Clear();
        if (forma == kModalidadePixChave)
            MainTable->FieldByName(QStringLiteral("PIX_QRCODE")).Clear();
        else
            for (const char* c : {"TIPO_CHAVE", "CHAVE_PIX"})
                MainTable->FieldByName(QLatin1String(c)).Clear();
    }
    const qint64 favorecido =
        Contexto.Q_TituloPagar ? Contexto.Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger() : 0;
    // Writing the supplier's registry is an update too.
    B_AtualizaCadForn->setEnabled(favorecido == 0 && !NO_Update);
    LeitorCodBar->ConfiguraLeitorCodBar(this);
    const bool fechada = Contexto.v_nota_entrada_fechado == 1;
    HabilitaControles(PageControl1, !fechada);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(SpeedButton6), static_cast<QWidget*>(SpeedButton7),
                       static_cast<QWidget*>(B_AtualizaCadForn), static_cast<QWidget*>(B_Leitor)})
        if (fechada)
            w->setEnabled(false);
    if (fechada) {
        B_Novo->setEnabled(false);
        B_Grava->setEnabled(false);
    } else {
        DBEdit2->setEnabled(true);
        SpeedButton6->setEnabled(true);
        SpeedButton7->setEnabled(true);
        B_Leitor->setEnabled(true);
        B_Grava->setEnabled(true);
    }
    // A title with a favoured party of its own keeps the payee's data; recomputed at each showing.
    static const QStringList kCamposFavorecido{
        QStringLiteral("CODIGO_BANCO_FORNECEDOR"),   QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
        QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
        QStringLiteral("DIGITO_CONTA_FORNECEDOR"),   QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"),
        QStringLiteral("CNPJ_CPF_FAVORECIDO")};
    if (!fechada) {
        for (cg::DBEdit* e : findChildren<cg::DBEdit*>())
            if (e->field() && kCamposFavorecido.contains(e->field()->FieldName().toUpper()))
                HabilitaCampo(e, favorecido <= 0);
        Itau.psqBancoItau1->setEnabled(favorecido <= 0);
        Itau.rgTipoPessoaItau->ReadOnly = favorecido > 0;
    }
    NovoCodBanco = bancoFornecedor.IsNull() ? 0 : bancoFornecedor.AsInteger();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberta = MainTable && MainTable->Active();
    const cg::Field* campo = aberta ? MainTable->FindField(QStringLiteral("CODIGO_BANCO_MODALIDADE")) : nullptr;
    const qint64 banco = campo && !campo->IsNull() ? campo->AsInteger() : -1;
    for (const AbaBanco& a : kAbas)
        if (auto* w = findChild<QWidget*>(QLatin1String(a.aba)))
            PageControl1->setTabVisible(PageControl1->indexOf(w), banco == a.banco);
    const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
    PageControl1->setTabVisible(PageControl1->indexOf(TabBradesco), banco == 237 && !cnab240);
    PageControl1->setTabVisible(PageControl1->indexOf(TabBradescoCNAB240), banco == 237 && cnab240);
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->isTabVisible(i))
            PageControl1->setCurrentIndex(i);
    V_ModalidadePagamento.clear();
    ConfiguraTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaModalidade()
{
    if (!MainTable || !MainTable->Active())
        return;
    if (TelaAtual.isEmpty())
        TelaAtual = TelaInicial();
    LinhaTela l;
    const cg::Field& banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    l.banco = banco.IsNull() ? 0 : static_cast<int>(banco.AsInteger());
    l.modalidade = texto("MODALIDADE_PAGAMENTO");
    l.pagamentoFgts = static_cast<int>(MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger());
    l.inserindo = MainTable->State() == cg::dsInsert;
    l.razaoFavorecido = texto("RAZAO_SOCIAL_FAVORECIDO");
    l.tipoPessoaFavorecido = texto("TIPO_PESSOA_FAVORECIDO");
    l.cnpjCpfFavorecido = texto("CNPJ_CPF_FAVORECIDO");
    l.razaoSacador = texto("RAZAO_SOCIAL_SACADOR");
    l.tipoPessoaSacador = texto("TIPO_PESSOA_SACADOR");
    l.cnpjCpfSacador = texto("CNPJ_CPF_SACADOR");
    l.razaoPagador = texto("RAZAO_SOCIAL_PAGADOR");
    l.finalidadeDoc = texto("FINALIDADE_DOC");
    const cg::Field& fornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
    if (!fornecedor.IsNull())
        l.bancoFornecedor = static_cast<int>(fornecedor.AsInteger());
    ContextoTela c;
    c.leiautePagfor = leiaute_pagfor;
    if (cg::Query* t = Contexto.Q_TituloPagar; t && t->Active()) {
        const auto campo = [t](const char* nome) { return t->FieldByName(QLatin1String(nome)).AsString(); };
        c.razaoFornecedor = campo("RAZAO_SOCIAL_FORNECEDOR");
        c.tipoPessoaFornecedor = campo("TIPO_PESSOA_FORNECEDOR");
        c.cgcFornecedor = campo("CGC_FORNECEDOR");
        c.codigoFavorecido = t->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger();
        if (c.codigoFavorecido != 0) {
            const cg::Field& b = t->FieldByName(QStringLiteral("CODIGO_BANCO_FAVORECIDO_CCE"));
            c.favorecido = {campo("TIPO_PESSOA_FAVORECIDO_CCE"), campo("CGC_FAVORECIDO"), campo("RAZAO_FAVORECIDO"),
                            b.IsNull() ? std::nullopt : std::optional<int>(static_cast<int>(b.AsInteger())),
                            campo("AGENCIA_FAVORECIDO_CCE"), campo("CONTA_FAVORECIDO_CCE"), campo("DIGITO_AGENCIA_CCE"),
                            campo("DIGITO_CONTA_FAVORECIDO_CCE")};
        }
        if (Visivel(TelaAtual, QStringLiteral("pnlFavorecidoItau"))) {
            cg::Query empresa;
            empresa.setDatabase(&MainTable->database());
            empresa.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ cgc, razao_social, tipo_pessoa FROM torva_fis.empresa"
                                                 " WHERE codigo_empresa = :codigo_empresa"));
            empresa.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(t->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsFloat());
            empresa.Open();
            if (!empresa.Eof())
                c.empresa = EmpresaPagadora{empresa.FieldByName(QStringLiteral("cgc")).AsString(),
                                            empresa.FieldByName(QStringLiteral("razao_social")).AsString(),
                                            empresa.FieldByName(QStringLiteral("tipo_pessoa")).AsString()};
        }
    }
    aplicaTela(::ConfiguraTelaModalidade(TelaAtual, l, c));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaTela(const ResultadoTela& r)
{
    for (auto it = r.tela.cbegin(); it != r.tela.cend(); ++it) {
        const QString& nome = it.key();
        const int item = nome.indexOf(u'#');
        if (item >= 0) {
            if (auto* g = findChild<cg::DBRadioGroup*>(nome.left(item)); g && it->habilitado)
                g->setItemEnabled(nome.mid(item + 1).toInt(), *it->habilitado);
        } else if (auto* w = findChild<QWidget*>(nome)) {
            cg::AplicaEstadoControle(w, *it);
        }
    }
    TelaAtual = r.tela;
    if (editando() && !Bloqueada())
        for (const EscritaLinha& e : r.escritas) {
            cg::Field& f = MainTable->FieldByName(e.coluna);
            // Writing what the field holds already changes nothing.
            if (f.AsString() != e.valor.toString() || f.IsNull() != e.valor.isNull())
                f.setValue(e.valor);
        }
    if (r.recarregaGrid)
        MontaGridCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbFormaLancamentoItauChange() { FormaLancamentoChange(341, Itau.dbFormaLancamentoItau); }

void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(int banco, QComboBox* lista)
{
    if (!editando() || Bloqueada())
        return;
    const auto campo = [this](const char* nome) -> cg::Field& { return MainTable->FieldByName(QLatin1String(nome)); };
    LinhaForma l;
    l.inserindo = MainTable->State() == cg::dsInsert;
    if (!campo("CODIGO_BANCO_FORNECEDOR").IsNull())
        l.bancoFornecedor = static_cast<int>(campo("CODIGO_BANCO_FORNECEDOR").AsInteger());
    l.pagamentoFgts = static_cast<int>(campo("PAGAMENTO_FGTS").AsInteger());
    l.chavePix = campo("CHAVE_PIX").AsString();
    l.tipoChave = campo("TIPO_CHAVE").AsString();
    ContextoForma c;
    c.observacaoPagfor = Contexto.OBSERVACAO_PAGFOR;
    c.chaveFornecedor = [this]() -> std::pair<QString, QString> {
        if (!Contexto.Q_TituloPagar)
            return {};
        cg::Query f;
        f.setDatabase(&MainTable->database());
        f.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ chave_pix, tipo_chave FROM torva_mat.fornecedor"
                                       " WHERE codigo_fornecedor = :fornecedor"));
        f.ParamByName(QStringLiteral("fornecedor"))
            .setAsInteger(Contexto.Q_TituloPagar->FieldByName(QStringLiteral("Codigo_Fornecedor")).AsInteger());
        f.Open();
        if (f.Eof())
            return {};
        return {f.FieldByName(QStringLiteral("chave_pix")).AsString(), f.FieldByName(QStringLiteral("tipo_chave")).AsString()};
    };
    const EscolhaForma e = EscolheFormaLancamento(banco, lista->currentText(), l, c);
    if (e.codigo.isEmpty())
        return;
    if (e.restauraBancoSantander)
        if (const auto r = RestauraBancoSantander(MainTable->database(), campo("SEQUENCIAL_TITULO_PAGAR").AsInteger(),
                                                  campo("ID_TITULO_PAGAR_MODALIDADE").AsInteger())) {
            campo("CODIGO_BANCO_FORNECEDOR").setAsInteger(r->banco);
            campo("BANCO_CREDITO").setAsString(r->nome);
        }
    for (const EscritaLinha& x : e.escritas) {
        if (x.coluna == QLatin1String("CODIGO_BANCO_FORNECEDOR") && !e.mensagens.isEmpty())
            for (const Recusa& m : e.mensagens)
                cg::showMessage(m.texto, m.tipo, QMessageBox::Ok, this, m.caption);
        MainTable->FieldByName(x.coluna).setValue(x.valor);
    }
    const bool forcaBanco = std::any_of(e.escritas.cbegin(), e.escritas.cend(), [](const EscritaLinha& x) {
        return x.coluna == QLatin1String("CODIGO_BANCO_FORNECEDOR");
    });
    if (!forcaBanco)
        for (const Recusa& m : e.mensagens)
            cg::showMessage(m.texto, m.tipo, QMessageBox::Ok, this, m.caption);
    if (!e.paginaPix.isEmpty())
        if (auto* pagina = findChild<QWidget*>(e.paginaPix)) {
            cg::EstadoControle ativa;
            ativa.ativa = true;
            cg::AplicaEstadoControle(pagina, ativa);
        }
    if (e.abaCreditoItau)
        Itau.pgFormaLancItau->setTabVisible(Itau.pgFormaLancItau->indexOf(Itau.TabCreditoCCItau), *e.abaCreditoItau);
    ConfiguraTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::leLayout(int tipo)
{
    const QVariant id = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    if (id == tipoLayoutLido_ && tipo == tipoLidoIndice_)
        return;
    cg::Query q;
    q.setDatabase(&MainTable->database());
    q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ ordem, nome_campo, posicao, tamanho, descricao"
                                   "  FROM torva_fin.v_config_boleto WHERE id_tipo_codbar = :id AND tipo = :tipo ORDER BY ordem"));
    q.ParamByName(QStringLiteral("id")).setAsFloat(id.isNull() ? 0 : id.toDouble());
    q.ParamByName(QStringLiteral("tipo")).setAsInteger(tipo);
    q.Open();
    linhasLayout_.clear();
    for (; !q.Eof(); q.Next())
        linhasLayout_ << LinhaLayout{static_cast<int>(q.FieldByName(QStringLiteral("ordem")).AsInteger()),
                                     q.FieldByName(QStringLiteral("nome_campo")).AsString(),
                                     static_cast<int>(q.FieldByName(QStringLiteral("posicao")).AsInteger()),
                                     static_cast<int>(q.FieldByName(QStringLiteral("tamanho")).AsInteger()),
                                     q.FieldByName(QStringLiteral("descricao")).AsString()};
    tipoLayoutLido_ = id;
    tipoLidoIndice_ = tipo;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto()
{
    if (!MainTable || !MainTable->Active() || MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger() != 341)
        return;
    if (MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).IsNull())
        return;
    leLayout(std::max(0, Itau.rgTipoLayoutItau->ItemIndex()));
    CamposGrid = MontaCamposGrid(linhasLayout_, *MainTable);
    const QSignalBlocker bloqueio(Itau.grdCamposItau);
    Itau.grdCamposItau->setRowCount(static_cast<int>(CamposGrid.size()));
    for (int i = 0; i < CamposGrid.size(); ++i) {
        auto* descricao = new QTableWidgetItem(CamposGrid[i].descricaoCampo);
        descricao->setFlags(descricao->flags() & ~Qt::ItemIsEditable);
        Itau.grdCamposItau->setItem(i, 0, descricao);
        Itau.grdCamposItau->setItem(i, 1, new QTableWidgetItem(CamposGrid[i].valorCampo));
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (!editando() || Bloqueada() || CamposGrid.isEmpty())
        return;
    if (todosCampos) {
        for (const CampoGrid& c : CamposGrid)
            if (auto r = SetaValorCampoGrid(*MainTable, c))
                MostraRecusa(*r, this);
        return;
    }
    const int linha = Itau.grdCamposItau->currentRow() >= 0 ? Itau.grdCamposItau->currentRow() : 0;
    if (linha < CamposGrid.size())
        if (auto r = SetaValorCampoGrid(*MainTable, CamposGrid[linha]))
            MostraRecusa(*r, this);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    if (MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger() != 341 || Bloqueada() || !editando())
        return;
    const QString entrada = Itau.edtCodBarItau->text();
    if (entrada.isEmpty() || entrada == QLatin1String("!"))
        return;
    leLayout(std::max(0, Itau.rgTipoLayoutItau->ItemIndex()));
    const std::optional<Recusa> r = DesmembraCodBarraBoleto(*MainTable, linhasLayout_, entrada);
    MontaGridCamposBoleto();
    if (r)
        MostraRecusa(*r, this);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::edtCodBarItauExit()
{
    const QString entrada = Itau.edtCodBarItau->text();
    static const QStringList kFormas{QStringLiteral("13"), QStringLiteral("19"), QStringLiteral("28"), QStringLiteral("30"),
                                     QStringLiteral("31")};
    if (entrada.isEmpty() || !kFormas.contains(texto("MODALIDADE_PAGAMENTO")) || Bloqueada())
        return;
    const auto tipo = Itau.rgTipoLayoutItau->ItemIndex() == 1 ? TipoEntradaBoleto::LinhaDigitavel : TipoEntradaBoleto::CodigoBarra;
    const EntradaBoleto e = VerificaEntradaBoleto(entrada, tipo);
    if (e.recusa) {
        Itau.edtCodBarItau->setFocus();
        MostraRecusa(*e.recusa, this);
    }
    if (tipo == TipoEntradaBoleto::LinhaDigitavel)
        SetarCodBarraBoleto();
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Itau.edtCodBarItau) {
        if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
                cg::guarded([this] { SetarCodBarraBoleto(); });
        } else if (event->type() == QEvent::FocusOut) {
            cg::guarded([this] { edtCodBarItauExit(); });
        }
    }
    return TF_DetailGrid2::eventFilter(watched, event);
}

int TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(qint64 banco)
{
    cg::Query q;
    q.setDatabase(&MainTable->database());
    q.SQL().setText(QStringLiteral("SELECT /*PRG #6018 */ id_tipo_codbar FROM torva_fin.tipo_codbar"
                                   " WHERE codigo_banco = :banco AND codigo_barra_padrao = 1"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(static_cast<double>(banco));
    q.Open();
    return q.Eof() ? 0 : static_cast<int>(q.Fields(0).AsInteger());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreCadastroBancos() { MostraCadastroBancos(this); }

void TF_Titulo_Pagar_Detalhe_Modalidade::cadBancoClick() { MostraCadastroBancos(this); }

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    ExecutaOnExit();
    if (!MainTable)
        return;
    const bool novo = MainTable->State() == cg::dsInsert;
    if (editando() && (novo ? NO_Insert : NO_Update))
        RecusaSemPermissao(this);
    EstadoGravacao estado;
    estado.devolucao = Contexto.utiliza_devolucao != 0;
    estado.grid = CamposGrid;
    AcoesGravacao acoes;
    acoes.verificaLinha = [](cg::Query& q) -> std::optional<Recusa> {
        if (auto r = VerificaModalidadeDoTitulo(q))
            return Recusa(*r);
        return std::nullopt;
    };
    acoes.aoGravar = [this] {
        if (OnCommit)
            OnCommit(false);
    };
    if (auto r = GravaModalidade(*MainTable, estado, acoes)) {
        if (!r->focus.isEmpty())
            if (auto* w = findChild<QWidget*>(r->focus); w && w->isEnabled() && w->isVisible())
                w->setFocus();
        MostraRecusa(*r, this);
    }
    if (OnCommitted)
        OnCommitted();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick()
{
    Grava();
    Close();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormClose(bool& canClose)
{
    if (Bloqueada()) {
        // Nothing of a locked showing is kept, and nothing is asked.
        if (editando())
            MainTable->Cancel();
    } else {
        TF_DetailGrid2::FormClose(canClose);
    }
    if (canClose)
        LeitorCodBar->Porta().close();
}
