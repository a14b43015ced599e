/*
 * Edits one advance paid against a cattle purchase order: who receives it, by which account, Pix
 * key or bank slip, and under which ledger account. The caller supplies the order through the
 * `ordem` callback and the company's settings through `parametros`; `ativaValidacaoPagamentoOc`
 * decides which payee controls are open and which save steps run. Exit handlers and search buttons
 * write codes to the record and then look up their descriptions. B_GravaClick validates, asks its
 * question and saves, with OnCommit finishing the work inside the save's transaction. The print is
 * built from the same record and controls.
 */
#include "purchase_orders/U_OrdemCompraAdiantamento.h"

#include "framework/dialogs/C_PesquisaGlobal5.h"
#include "framework/routines/U_Rotinas.h"
#include "payment_modalities/core/U_ChavePix.h"
#include "platform/core/Errors.h"
#include "platform/core/Formats.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogQuestions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "framework/dialogs/U_Preview.h"
#include "purchase_orders/U_RAdiantamentoRecibo.h"
#include <QDateTime>
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTextCursor>

namespace {

// Insert counts as editing too, because fields can be written in both states.
bool emEdicao(const cg::Query& q) { return q.State() == cg::dsEdit || q.State() == cg::dsInsert; }

// Sets the background along with the enabled state. The colour is set without naming a palette
// group, so it applies to all groups and shows on a disabled control as well.
void pinta(QWidget* w, bool habilitado)
{
    w->setEnabled(habilitado);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? Qt::white : QColor(0xf0, 0xf0, 0xf0));
    w->setPalette(p);
}

// Gives null when the search window does not exist, so callers need one test for "nothing to
// write". `resultado` is the position in the SELECT of the column whose value comes back.
QVariant pesquisa5(const QString& sql, int resultado, int coluna)
{
    return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, resultado, coluna, 3, pgWordSearch) : QVariant();
}

} // namespace

// Builds the species query, the choice lists and the event wiring. Nothing is read from the server
// for the species here: the query is opened by FormShow, once the user is known.
TF_OrdemCompraAdiantamento::TF_OrdemCompraAdiantamento(cg::Query& adiantamentos, QWidget* parent)
    : TF_DetailGrid5(adiantamentos, parent)
{
    setObjectName(QStringLiteral("TF_OrdemCompraAdiantamento"));
    setWindowTitle(QStringLiteral("Adiantamentos"));
    // EXISTS limits the list to species granted to the user and keeps one row per species even if
    // the grant is recorded twice.
    Q_Especie_Titulo = ConsultaOrdemCompra(this, QStringLiteral("Q_Especie_Titulo"),
                                           {QStringLiteral("SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.DESCRICAO FROM TORVA_FIN.ESPECIE_TITULO E"),
                                            QStringLiteral(" WHERE EXISTS (SELECT 1 FROM TORVA_FIN.ESPECIE_TITULO_USUARIO U"),
                                            QStringLiteral("  WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :usuario)"),
                                            QStringLiteral(" ORDER BY E.DESCRICAO")});
    DS_Especie_Titulo = new cg::DataSource(this, Q_Especie_Titulo);
    DS_Especie_Titulo->setObjectName(QStringLiteral("DS_Especie_Titulo"));
    cg::setupFormPart<Ui_TF_OrdemCompraAdiantamento>(this);
    DBComboBox1->setItems(TiposAdiantamento());
    // The second list holds the values behind the captions; AtualizaMascaraCnpjCpf compares
    // against "J" to choose between the CNPJ and CPF captions.
    rdgTipoFavorecido->setItems({QStringLiteral("Pessoa Jurídica"), QStringLiteral("Pessoa Física")},
                                {QStringLiteral("J"), QStringLiteral("F")});
    DBRadioGroup1->setItems({QStringLiteral("Conta Corrente"), QStringLiteral("Conta Poupança"), QStringLiteral("PIX"),
                             QStringLiteral("Boleto Bancário")},
                            {1, 2, 3, 4});
    rdgTipoChavePix->setItems({QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"),
                               QStringLiteral("Chave Aleatória"), QStringLiteral("Dados Bancários")},
                              {kTipoChaveTelefone, kTipoChaveEmail, kTipoChaveCpfCnpj, kTipoChaveAleatoria,
                               kTipoChaveDadosBancarios});
    ChkBxIncluirContaCorrenteEntidade->setChecked(false);
    // The groups' items side by side.
    for (cg::DBRadioGroup* g : {rdgTipoFavorecido, DBRadioGroup1, rdgTipoChavePix})
        if (auto* linha = qobject_cast<QBoxLayout*>(g->layout()))
            linha->setDirection(QBoxLayout::LeftToRight);
    FirstTabField = AdrockDBDateTimeEdit1;
    DBEdit3->OnExit = [this](QWidget*) { DBEdit3Exit(); };
    DBEdit6->OnExit = [this](QWidget*) { DBEdit6Exit(); };
    DBEdit7->OnExit = [this](QWidget*) { DBEdit7Exit(); };
    MemoChavePix->OnExit = [this](QWidget*) { MemoChavePixExit(); };
    // The Pix key needs each key press before the memo handles it, which an exit handler alone
    // cannot give.
    MemoChavePix->installEventFilter(this);
    // The three edits are watched for F3, and the type box for its loss of focus.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit3, DBEdit6, DBEdit7, DBComboBox1})
        w->installEventFilter(this);
    cg::on(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
    cg::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    cg::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    cg::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    cg::on(B_Imprimir, &QToolButton::clicked, this, [this] { B_ImprimirClick(); });
    cg::on(DBRadioGroup1, &cg::DBRadioGroup::changed, this, [this] { AtivaCamposFavorecido(); });
    cg::on(rdgTipoChavePix, &cg::DBRadioGroup::changed, this, [this] { AtivaCamposFavorecido(); });
    cg::on(rdgTipoFavorecido, &cg::DBRadioGroup::changed, this, [this] { AtualizaMascaraCnpjCpf(); });
    // The step after the save runs in the save's transaction, with the answer given before it.
    OnCommit = [this](bool exclusao) {
        // A deletion has no follow-up, and a save without a prepared answer has nothing to apply.
        if (exclusao || !posGravacao_)
            return;
        // Uses the copy taken by B_GravaClick just before the save; without an order callback the
        // owner is passed as 0.
        AplicaPosGravacao(*posGravacao_, gravado_, ordem ? ordem().idEntidadeProprietario : 0);
    };
    resize(720, 560);
}

// Prepares the dialog for a new or an existing advance. The order matters: the species list is
// opened before a key is selected in it, and the payee controls are adjusted last, from the loaded
// record.
void TF_OrdemCompraAdiantamento::FormShow()
{
    TF_DetailGrid5::FormShow();
    AdrockDBDateTimeEdit1->setFocus();
    // The query is closed and reopened on every show, so the list follows the current user's
    // grants. The name is trimmed and upper-cased to match the stored form.
    Q_Especie_Titulo->Close();
    Q_Especie_Titulo->ParamByName(QStringLiteral("usuario")).setAsString(UsuarioBanco().trimmed().toUpper());
    Q_Especie_Titulo->Open();
    DBLookupComboBox1->ReloadList();
    // An existing advance shows its own species, while a new one starts on the first by
    // description, or on none when the user has no species.
    const bool modifica = q().State() == cg::dsEdit;
    if (modifica)
        DBLookupComboBox1->setKeyValue(q().FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Value());
    else if (!Q_Especie_Titulo->IsEmpty())
        DBLookupComboBox1->setKeyValue(Q_Especie_Titulo->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).Value());
    // The company can be chosen only while the advance is new, and printing is offered only for an
    // existing one.
    pinta(DBEdit7, !modifica);
    SpeedButton2->setEnabled(!modifica);
    B_Imprimir->setEnabled(modifica);
    // Kept in a member because the ledger search and the save rules use the same setting later.
    plano_contas_unificado = int(LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt());
    lblEmpenho->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    AtualizaMascaraCnpjCpf();
    AtivaCamposFavorecido();
}

// Handles key presses in the Pix memo, F3 as a shortcut to the search buttons, and the type box
// losing focus. The handlers called directly run under cg::guarded, so an error in them does not
// escape into Qt's event loop.
bool TF_OrdemCompraAdiantamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Keys without text, such as the arrows, and Tab are left alone so that moving the cursor
        // and leaving the field still work.
        if (objeto == MemoChavePix && !tecla->text().isEmpty() && tecla->key() != Qt::Key_Tab)
        {
            // Stays false if the handler fails, in which case the memo treats the key as usual.
            bool feito = false;
            cg::guarded([&] { feito = MemoChavePixKeyPress(tecla->text().at(0)); });
            return feito;
        }
        if (tecla->key() == Qt::Key_F3) {
            if (objeto == DBEdit3)
                SpeedButton12->click();
            else if (objeto == DBEdit6)
                SpeedButton1->click();
            else if (objeto == DBEdit7)
                SpeedButton2->click();
            // F3 is consumed only on the fields that have a search.
            return objeto == DBEdit3 || objeto == DBEdit6 || objeto == DBEdit7;
        }
    }
    // The event is not consumed: it goes on to the base filter, so the combo box still completes
    // its own focus change.
    if (evento->type() == QEvent::FocusOut && objeto == DBComboBox1)
        cg::guarded([this] { DBComboBox1Exit(); });
    return TF_DetailGrid5::eventFilter(objeto, evento);
}

// Called before fields are written. A new advance stays in insert, because Edit is called only
// when the record is in neither state.
void TF_OrdemCompraAdiantamento::editando()
{
    if (!emEdicao(q()))
        q().Edit();
}

// Opens or closes the payee controls by the account type and key type, then clears what no longer
// applies. It runs on show, after an account is picked and whenever either choice changes, so it
// has to give the same result when repeated.
void TF_OrdemCompraAdiantamento::AtivaCamposFavorecido()
{
    const int tipoConta = int(q().FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger());
    const HabilitacaoFavorecido h =
        RegraHabilitacaoFavorecido(parametros.ativaValidacaoPagamentoOc, tipoConta, rdgTipoChavePix->ItemIndex());
    // The bank fields follow one flag together, and their search button follows it too, so a
    // closed bank code cannot be filled through the search.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit3, DBEdit4, DBEdit8, DBEdit5, DBEdit9})
        pinta(w, h.banco);
    SpeedButton12->setEnabled(h.banco);
    rdgTipoChavePix->setEnabled(h.tipoChave);
    MemoChavePix->setEnabled(h.chave);
    for (QWidget* w : std::initializer_list<QWidget*>{rdgTipoFavorecido, edtCnpjCpf, DBRadioGroup1, ChkBxIncluirContaCorrenteEntidade})
        w->setEnabled(h.demais);
    // Written only in edit, since merely showing an advance must not change it; an already empty
    // key type is left untouched.
    if (h.limpaTipoChave && emEdicao(q()) && !q().FieldByName(QStringLiteral("TIPO_CHAVE")).IsNull())
        q().FieldByName(QStringLiteral("TIPO_CHAVE")).Clear();
    // Comes after the key type may have been cleared, because the clearing rule reads the choices
    // again.
    LimpaCamposFavorecido();
}

// The rule receives the edit state and decides alone: the Clear calls here have no test of their
// own, so it must ask for none outside edit.
void TF_OrdemCompraAdiantamento::LimpaCamposFavorecido()
{
    const LimpezaFavorecido l = RegraLimpezaFavorecido(parametros.ativaValidacaoPagamentoOc, emEdicao(q()),
                                                       int(q().FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger()),
                                                       rdgTipoChavePix->ItemIndex());
    if (l.chave)
        q().FieldByName(QStringLiteral("CHAVE_PIX")).Clear();
    if (l.banco)
        for (const char* c : {"CODIGO_BANCO", "Nome Banco", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE"})
            q().FieldByName(QString::fromUtf8(c)).Clear();
}

// Sets the caption and input mask for a company or a person. With no payee type chosen, the
// previous mask stays.
void TF_OrdemCompraAdiantamento::AtualizaMascaraCnpjCpf()
{
    const QString tipo = rdgTipoFavorecido->Value().toString();
    if (tipo.isEmpty())
        return;
    Label14->setText(tipo == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // Only the part before the first semicolon is the pattern. A mask such as 99.999;0;_ is cut to
    // 99.999 and becomes 99.999;_ for Qt, where the character after the semicolon marks the
    // blanks.
    const QString mascara = MascaraTipoPessoa(tipo).section(QLatin1Char(';'), 0, 0);
    edtCnpjCpf->setInputMask(mascara.isEmpty() ? QString() : mascara + QStringLiteral(";_"));
}

// Looks up the bank's name from its code. A missing or zero code gives a message and leaves the
// record as it was; no exception is thrown, so the focus change goes on.
void TF_OrdemCompraAdiantamento::DBEdit3Exit()
{
    const cg::Field& codigo = q().FieldByName(QStringLiteral("CODIGO_BANCO"));
    if (codigo.IsNull() || codigo.AsFloat() == 0) {
        cg::showMessage(QStringLiteral("Este Banco não existe!"), cg::MessageKind::Error, QMessageBox::Ok, this);
        return;
    }
    editando();
    q().FieldByName(QStringLiteral("Nome Banco"))
        .setValue(BuscaValor(QStringLiteral("TORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), {},
                             codigo.AsFloat()));
}

// Keeps the ledger description in step with its code: an emptied code empties the description as
// well, instead of leaving the old text beside it. The searches and the tax default call it after
// writing the code.
void TF_OrdemCompraAdiantamento::DBEdit6Exit()
{
    editando();
    const cg::Field& codigo = q().FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    q().FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .setValue(codigo.IsNull() ? QVariant()
                                  : BuscaValor(QStringLiteral("TORVA_GER.EMPENHO"), QStringLiteral("DESCRICAO"),
                                               QStringLiteral("CODIGO_EMPENHO"), {}, codigo.AsFloat()));
}

// Does for the company's name what DBEdit6Exit does for the ledger description.
void TF_OrdemCompraAdiantamento::DBEdit7Exit()
{
    editando();
    const cg::Field& codigo = q().FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    q().FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
        .setValue(codigo.IsNull() ? QVariant()
                                  : BuscaValor(QStringLiteral("TORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                               QStringLiteral("CODIGO_EMPRESA"), {}, codigo.AsFloat()));
}

// Offers defaults for the chosen advance type. It acts only in edit and with an order at hand, and
// fills only what is still blank, so typed values survive another pass through the box.
void TF_OrdemCompraAdiantamento::DBComboBox1Exit()
{
    if (!emEdicao(q()) || !ordem)
        return;
    const OrdemAdiantamento o = ordem();
    const auto vazio = [this](const char* c) { return q().FieldByName(QString::fromLatin1(c)).AsString().trimmed().isEmpty(); };
    const QString tipo = q().FieldByName(QStringLiteral("TIPO")).AsString();
    // One filled field among these four is enough to keep the defaults out, so a default account
    // is never mixed with a typed one.
    if (vazio("FAVORECIDO") && vazio("CODIGO_BANCO") && vazio("AGENCIA") && vazio("CONTA_CORRENTE"))
        if (const std::optional<ContaDoTipo> conta = ContaPorTipo(tipo, o.idEntidadeProprietario)) {
            q().FieldByName(QStringLiteral("FAVORECIDO")).setAsString(conta->nome);
            q().FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(conta->banco);
            q().FieldByName(QStringLiteral("AGENCIA")).setAsString(conta->agencia);
            q().FieldByName(QStringLiteral("CONTA_CORRENTE")).setAsString(conta->conta);
        }
    // Tests for null and not for zero: a typed value of 0 stays. The ledger code comes with the
    // amount, and DBEdit6Exit then fetches its description.
    if (tipo == QLatin1String("ICMS COMPRA") && q().FieldByName(QStringLiteral("VALOR")).IsNull()) {
        const IcmsAdiantamento icms = ValoresIcmsAdiantamento(o.id, o.codigoEmpresa);
        q().FieldByName(QStringLiteral("VALOR")).setValue(icms.valor);
        q().FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(icms.empenho);
        DBEdit6Exit();
    }
}

void TF_OrdemCompraAdiantamento::SpeedButton12Click()
{
    const QVariant banco = pesquisa5(QStringLiteral("SELECT CODIGO_BANCO \"Banco\", NOME \"Nome\" FROM TORVA_FIN.BANCO"), 1, 2);
    if (banco.isNull())
        return;
    editando();
    q().FieldByName(QStringLiteral("CODIGO_BANCO")).setValue(banco);
    // The exit handler is called directly, because writing the code by program does not leave the
    // field and the name would stay old.
    DBEdit3Exit();
}

// Searches the ledger accounts the order's company may use. The setting read in FormShow picks
// between the unified chart of accounts and the older link by cost object and employee.
void TF_OrdemCompraAdiantamento::SpeedButton1Click()
{
    DBEdit6->setFocus();
    // Fixed format without decimals keeps the code usable inside SQL: 1234567 stays 1234567, where
    // the default format would give 1.23457e+06.
    const QString empresa = QString::number(ordem ? ordem().codigoEmpresa : 0, 'f', 0);
    // DISTINCT is needed because the joins can reach one account through several rows. In the
    // first text a single arg call fills both places marked %1; the second keeps to accounts tied
    // to the connected database user.
    const QString sql =
        plano_contas_unificado != 0
            ? QStringLiteral("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Conta Contábil\""
                             " FROM TORVA_GER.EMPENHO E JOIN TORVA_FIS.CONTA_CONTABIL CC ON E.CODIGO_EMPENHO = CC.CONTA"
                             " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = '1'"
                             " AND TORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"
                             " AND (CC.CODIGO_EMPRESA = %1 OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TORVA_FIS.FILIAL F"
                             " WHERE F.CODIGO_EMPRESA_FILIAL = %1))").arg(empresa)
            : QStringLiteral("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\""
                             " FROM TORVA_GER.EMPENHO E JOIN TORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
                             " AND EC.CODIGO_EMPRESA = %1"
                             " JOIN TORVA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO"
                             " JOIN TORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO"
                             " JOIN TORVA_GER.GRUPO_EMPENHO G ON G.GRUPO_EMPENHO = E.GRUPO_EMPENHO"
                             " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = '1' AND upper(F.USERNAME) = upper(USER)")
                  .arg(empresa);
    // The code is the second column in both texts, so the result position is 2 here and not 1 as
    // in the bank and company searches.
    const QVariant empenho = F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch) : QVariant();
    if (empenho.isNull())
        return;
    editando();
    q().FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(empenho);
    DBEdit6Exit();
}

void TF_OrdemCompraAdiantamento::SpeedButton2Click()
{
    const QVariant empresa =
        pesquisa5(QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM TORVA_FIS.EMPRESA"), 1, 2);
    if (empresa.isNull())
        return;
    editando();
    q().FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setValue(empresa);
    DBEdit7Exit();
}

// Copies one of the owner's registered payment accounts into the advance. The search returns only
// the row's number, so the list is queried again to read the whole row.
void TF_OrdemCompraAdiantamento::SpeedButton3Click()
{
    if (!ordem)
        return;
    const double entidade = ordem().idEntidadeProprietario;
    QString sql = SqlEscolhaContaAdiantamento().join(QLatin1Char('\n'));
    // The search takes plain SQL text, so the parameter is replaced by the number itself; the
    // second query below binds it normally.
    sql.replace(QStringLiteral(":ID_ENTIDADE"), QString::number(entidade, 'f', 0));
    const QVariant numero = F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, 18, 2, 1, pgWordSearch) : QVariant();
    if (numero.isNull())
        return;
    auto lista = ConsultaOrdemCompra(SqlEscolhaContaAdiantamento());
    lista->ParamByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(entidade);
    lista->Open();
    // If the account is gone by the time of the second query, the advance stays unchanged.
    if (!lista->Locate(QStringLiteral("Número"), numero))
        return;
    const auto t = [&lista](const char* c) { return lista->FieldByName(QString::fromUtf8(c)).AsString(); };
    const ContaEscolhida escolhida{t("Forma"), int(t("Tipo Conta").toInt()), t("Tipo Chave"), t("Chave PIX"),
                                   t("Banco"), t("Agência"), t("Conta"), t("Dígito Conta")};
    // Checked before anything is written, so a rejected account leaves the record as it was. The
    // test applies only when the company has payment validation set to 1.
    if (parametros.ativaValidacaoPagamentoOc == 1 && DadosPagamentoIncompletos(escolhida)) {
        cg::showMessage(QStringLiteral("Não é possível utilizar essa Forma de Pagamento porque o Fornecedor %1 está com a "
                                       "Preferência de Pagamento e Dados Bancários incompletos! Por favor, preencha essas "
                                       "informações no Cadastro da Entidade / Fornecedor para prosseguir!")
                            .arg(t("Código Favorecido") + QStringLiteral("-") + t("Favorecido")),
                        cg::MessageKind::Warning, QMessageBox::Ok, this, QStringLiteral("Atenção"));
        return;
    }
    editando();
    const auto campo = [this](const char* c) -> cg::Field& { return q().FieldByName(QString::fromUtf8(c)); };
    campo("FAVORECIDO").setAsString(t("Favorecido"));
    campo("CNPJ_CPF_FAVORECIDO").setAsString(t("CNPJ/CPF"));
    // Form "B" is the bank slip: it needs no bank or Pix data, so the other branch empties those
    // fields and sets the slip's account type.
    if (escolhida.forma != QLatin1String("B")) {
        // An empty bank converts to 0 and takes the Clear branch, as a Pix account may have no
        // bank; calling DBEdit3Exit for it would show the unknown-bank message.
        if (t("Banco").toDouble() > 0) {
            campo("CODIGO_BANCO").setAsFloat(t("Banco").toDouble());
            DBEdit3Exit();
        } else {
            campo("CODIGO_BANCO").Clear();
        }
        campo("AGENCIA").setAsString(t("Agência"));
        campo("DIGITO_AGENCIA").setAsString(t("Dígito Agência"));
        campo("CONTA_CORRENTE").setAsString(t("Conta"));
        campo("DIGITO_CONTA_CORRENTE").setAsString(t("Dígito Conta"));
        campo("TIPO_CONTA").setValue(lista->FieldByName(QStringLiteral("Tipo Conta")).Value());
        const QString mascara = MascaraEntidade(t("Código Favorecido").toDouble(), true).section(QLatin1Char(';'), 0, 0);
        edtCnpjCpf->setInputMask(mascara.isEmpty() ? QString() : mascara + QStringLiteral(";_"));
        campo("TIPO_PESSOA_FAVORECIDO").setAsString(t("Pessoa Tipo"));
        campo("TIPO_CHAVE").setAsString(t("Tipo Chave"));
        campo("CHAVE_PIX").setAsString(t("Chave PIX"));
    } else {
        for (const char* c : {"CODIGO_BANCO", "Nome Banco", "AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE",
                              "TIPO_CHAVE", "CHAVE_PIX"})
            campo(c).Clear();
        campo("TIPO_CONTA").setAsInteger(ContaBoleto);
    }
    // Last, because the rules read the account type and key type just written.
    AtivaCamposFavorecido();
}

// Takes over typing for phone and CPF/CNPJ keys and returns true so the memo does not insert the
// character a second time. Other key types return false and are typed freely.
bool TF_OrdemCompraAdiantamento::MemoChavePixKeyPress(QChar tecla)
{
    const QString tipo = rdgTipoChavePix->Value().toString();
    if (tipo != kTipoChaveTelefone && tipo != kTipoChaveCpfCnpj)
        return false;
    QTextCursor cursor = MemoChavePix->textCursor();
    const TextoChave depois = TeclaChavePix(MemoChavePix->toPlainText(), cursor.position(), tecla, tipo);
    MemoChavePix->setPlainText(depois.texto);
    // setPlainText sends the cursor to the start, so a fresh cursor is taken and moved to the
    // position computed with the new text.
    cursor = MemoChavePix->textCursor();
    cursor.setPosition(depois.cursor);
    MemoChavePix->setTextCursor(cursor);
    return true;
}

// Keeps an invalid key from being left behind: focus returns to the memo, and the Abort stops the
// caller without a second message.
void TF_OrdemCompraAdiantamento::MemoChavePixExit()
{
    if (const auto recusa = VerificaSaidaChavePix(rdgTipoChavePix->Value().toString(), MemoChavePix->toPlainText())) {
        cg::showMessage(recusa->text, recusa->kind, QMessageBox::Ok, this);
        MemoChavePix->setFocus();
        throw cg::Abort();
    }
}

// Saves in three stages whose order matters: checks that may refuse, the save with its follow-up
// in one transaction, and the update of the supplier's data. A refusal leaves by an exception, so
// the later stages do not run.
void TF_OrdemCompraAdiantamento::B_GravaClick()
{
    const OrdemAdiantamento o = ordem ? ordem() : OrdemAdiantamento{};
    // The checks read the record and not the controls, so pending input has to reach it first.
    ExecutaOnExit();
    textoPendente();
    // 1. An account the owner has registered as inactive is refused before anything is written;
    // an error of the check reaches the error window.
    const Adiantamento antes = AdiantamentoDoRegistro(q());
    if (!ValidaContaFavorecido(o.idEntidadeProprietario, antes.codigoBanco, antes.agencia, antes.conta, antes.tipoConta,
                               antes.tipoChave, antes.chavePix)) {
        cg::Refusal r = cg::Refusal::warning(kContaInativa, QStringLiteral("DBEdit3"));
        r.caption = QStringLiteral("Atenção");
        cg::showRefusal(r, this);
    }
    // 2. The rules of the save, on the dialog's species and deduct flag; the registry's question.
    editando();
    // The species, the deduct flag and the chart setting are held outside the record until this
    // point, so the copy must be taken after it.
    AplicaEntradaGravacao(q(), {DBLookupComboBox1->KeyValue(), DBCheckBox1->isChecked() ? 1 : 0, plano_contas_unificado});
    gravado_ = AdiantamentoDoRegistro(q());
    if (const auto recusa = RegrasGravacaoAdiantamento(gravado_, o.codigoEmpresa, plano_contas_unificado))
        cg::showRefusal(*recusa, this);
    // Drops any answer from an earlier attempt, so that OnCommit cannot apply it to this save.
    posGravacao_.reset();
    if (parametros.ativaValidacaoPagamentoOc == 0) {
        cg::DialogQuestions perguntas(this);
        // Asked before the save begins, so no transaction stays open while the user decides.
        posGravacao_ = PreparaPosGravacao(gravado_, o.idEntidadeProprietario, perguntas);
    }
    {
        // Clears the answer on every way out, including a save that throws.
        auto limpa = qScopeGuard([this] { posGravacao_.reset(); });
        TF_DetailGrid5::B_GravaClick();
    }
    // 3. The supplier's payment data, once the advance is saved.
    if (parametros.ativaValidacaoPagamentoOc != 0 || !ChkBxIncluirContaCorrenteEntidade->isChecked())
        return;
    if (const auto recusa = VerificaAtualizacaoFornecedor(gravado_)) {
        // A message and not a refusal, because the advance is already saved: only the supplier
        // update is skipped.
        cg::showMessage(recusa->text, recusa->kind, QMessageBox::Ok, this, recusa->caption);
        return;
    }
    AtualizaFornecedorAdiantamento(gravado_, o.idEntidadeProprietario);
}

void TF_OrdemCompraAdiantamento::B_ImprimirClick()
{
    std::unique_ptr<cg::report::Report> r = RelatorioAdiantamento();
    TF_Preview previa(this);
    previa.Execute(*r);
    // Returns the record to edit if it is no longer there after the preview, so the dialog can go
    // on being used.
    editando();
}

// ---- The advance's print ------------------------------------------------------------------------

using cg::report::Band;

// Builds the print on one A4 page layout from the record as it stands, including changes not yet
// saved. Margins of 10 on both sides of the 210 mm page leave the width of 190 that the positions
// below add up to.
std::unique_ptr<cg::report::Report> TF_OrdemCompraAdiantamento::RelatorioAdiantamento()
{
    TF_OrdemCompraAdiantamento& f = *this;
    cg::Query& a = *f.MainTable;
    const OrdemAdiantamento o = f.ordem ? f.ordem() : OrdemAdiantamento{};
    cg::Query* ordem = f.registroOrdem;
    auto r = std::make_unique<cg::report::Report>();
    r->title = QStringLiteral("Adiantamento Ordem Compra Matéria-Prima");
    r->setPageSize(QPageSize::A4);
    r->setMargins(QMarginsF(10, 10, 10, 10));
    Band& h = r->pageHeader();
    h.height = 22;
    QImage logo;
    // The logo is optional: if it cannot be loaded, the image stays null and the header prints
    // with its title only.
    try {
        logo = LogotipoEmpresa();
    } catch (const std::exception&) {
    }
    if (!logo.isNull())
        h.addImage(logo, QRectF(0, 0, 30, 18));
    TextoRelatorio(h, QStringLiteral("Adiantamento Ordem Compra Matéria-Prima"), 35, 4, 155, 8, true, 14);
    Band& d = r->detail();
    d.height = 150;
    const auto v = [&a](const char* c) { return a.FieldByName(QString::fromUtf8(c)).AsString(); };
    // Without an order record this gives empty text, so the order's lines still print, with just
    // the separator where two values are joined.
    const auto m = [ordem](const char* c) { return ordem ? ordem->FieldByName(QString::fromUtf8(c)).AsString() : QString(); };
    const auto par = [](const QString& x, const QString& y) { return x + QStringLiteral(" - ") + y; };
    // The species comes from the combo box because the record receives it only on saving.
    const struct {
        QString rotulo, valor;
    } linhas[] = {
        {QStringLiteral("Adiantamento da Ordem de Compra:"), v("ID_ORDEM_COMPRA_GADO")},
        {QStringLiteral("Assessor Pecuário:"), par(m("Código Assessor"), m("Assessor Pecuário"))},
        {QStringLiteral("Pecuarista:"), par(m("Código Pecuarista"), o.pecuarista)},
        {QStringLiteral("Propriedade:"), par(m("ID_PROPRIEDADE_RURAL"), m("Propriedade Rural"))},
        {QStringLiteral("Data Pagamentoto:"), a.FieldByName(QStringLiteral("DATA_PAGAMENTO")).AsDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("Tipo:"), v("TIPO")},
        {QStringLiteral("Valor:"), MoedaRelatorio(a.FieldByName(QStringLiteral("VALOR")).AsFloat())},
        {QStringLiteral("Espécie Título:"), f.DBLookupComboBox1->currentText()},
        {QStringLiteral("Conta Contábil:"), par(v("CODIGO_EMPENHO"), v("DESCRICAO_EMPENHO"))},
        {QStringLiteral("Local:"), par(v("CODIGO_EMPRESA_LOCAL"), v("RAZAO_SOCIAL_EMPRESA"))},
    };
    // Ten rows of 6 end at 60, and the gap of 4 puts the payee box at 64 to 108, inside the band's
    // height of 150. Each added row moves the box down by 6, so seven more would fill the band.
    double y = 0;
    for (const auto& l : linhas) {
        TextoRelatorio(d, l.rotulo, 0, y, 60, 5, true);
        TextoRelatorio(d, l.valor, 60, y, 130);
        y += 6;
    }
    y += 4;
    d.addRect(QRectF(0, y, 190.0, 44));
    TextoRelatorio(d, QStringLiteral("Favorecido"), 2, y + 1, 60, 5, true);
    TextoRelatorio(d, QStringLiteral("Nome:"), 2, y + 7, 25);
    TextoRelatorio(d, v("FAVORECIDO"), 27, y + 7, 160);
    TextoRelatorio(d, QStringLiteral("Banco:"), 2, y + 13, 25);
    TextoRelatorio(d, par(v("CODIGO_BANCO"), v("Nome Banco")), 27, y + 13, 160);
    TextoRelatorio(d, QStringLiteral("Agência:"), 2, y + 19, 25);
    TextoRelatorio(d, v("AGENCIA"), 27, y + 19, 40);
    TextoRelatorio(d, QStringLiteral("Dígito:"), 70, y + 19, 15);
    TextoRelatorio(d, v("DIGITO_AGENCIA"), 85, y + 19, 15);
    TextoRelatorio(d, QStringLiteral("Conta:"), 2, y + 25, 25);
    TextoRelatorio(d, v("CONTA_CORRENTE"), 27, y + 25, 40);
    TextoRelatorio(d, QStringLiteral("Dígito:"), 70, y + 25, 15);
    TextoRelatorio(d, v("DIGITO_CONTA_CORRENTE"), 85, y + 25, 15);
    TextoRelatorio(d, QStringLiteral("Tipo:"), 2, y + 31, 25);
    // An advance without an account type prints its type empty.
    TextoRelatorio(d, DescricaoTipoConta(int(a.FieldByName(QStringLiteral("TIPO_CONTA")).AsInteger())), 27, y + 31, 60);
    TextoRelatorio(d, QStringLiteral("CNPJ/CPF:"), 2, y + 37, 25);
    // Taken from the control, so the number prints with the punctuation of its mask.
    TextoRelatorio(d, f.edtCnpjCpf->text(), 27, y + 37, 80);
    Band& p = r->pageFooter();
    p.height = 8;
    TextoRelatorio(p, QStringLiteral("TORVA - Sistemas Corporativos"), 0, 1, 60, 5, false, 7);
    TextoRelatorio(p, UsuarioBanco(), 62, 1, 40, 5, false, 7);
    TextoRelatorio(p, QStringLiteral("Emissão ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 104, 1, 60, 5, false, 7);
    p.addSysData(cg::report::SysData::PageNumber, QRectF(166, 1, 24, 5), QStringLiteral("Página "));
    return r;
}
