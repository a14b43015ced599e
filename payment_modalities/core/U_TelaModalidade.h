#pragma once
// The modality window's screen as data: from the screen as it stands, the modality row and what
// the window knows of the title, the next screen (pages, panels, fields and captions by object
// name) and the writes into the row, in the order they are made (a later step sees the earlier
// writes). The window applies both; nothing here touches a widget.
#include "platform/core/EstadoControle.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <QVariant>
#include <optional>

using Tela = QMap<QString, cg::EstadoControle>;

struct EscritaLinha {
    QString coluna;
    QVariant valor; // null clears
    bool operator==(const EscritaLinha&) const = default;
};

// What the screen reads of the modality row.
struct LinhaTela {
    int banco = 0;          // CODIGO_BANCO_MODALIDADE, 0 when empty
    QString modalidade;     // MODALIDADE_PAGAMENTO
    int pagamentoFgts = 0;
    bool inserindo = false;
    QString razaoFavorecido, tipoPessoaFavorecido, cnpjCpfFavorecido;
    QString razaoSacador, tipoPessoaSacador, cnpjCpfSacador;
    QString razaoPagador;
    std::optional<int> bancoFornecedor;
    QString agenciaFornecedor, digitoAgenciaFornecedor, contaFornecedor, digitoContaFornecedor;
    QString finalidadeDoc;
    QString descricaoModalidade; // DESCRICAO_MODALIDADE
    QString textoForma;          // the text the bank's launch-form box shows (Santander's captions)
    QString tipoChave, chavePix; // TIPO_CHAVE, CHAVE_PIX
    QString tipoDocumento, indicativoFormaPagamento, finalidadeTed, compTipoServico;
    int layoutTributos = 0;      // the item chosen in the paying bank's bills layout group
};

// The title's favoured party (CODIGO_FAVORECIDO not 0) and the company that pays.
struct FavorecidoTitulo {
    QString tipoPessoa, cgc, razao;
    std::optional<int> banco;
    QString agencia, conta, digitoAgencia, digitoConta;
};
struct EmpresaPagadora {
    QString cgc, razaoSocial, tipoPessoa;
};
struct ContextoTela {
    QString leiautePagfor;
    QString razaoFornecedor, tipoPessoaFornecedor, cgcFornecedor; // the title's supplier
    qint64 codigoFavorecido = 0;
    FavorecidoTitulo favorecido;
    std::optional<EmpresaPagadora> empresa; // the title's company, when it exists
    QString modalidadeAnterior;             // the launch form the new-row defaults last handled
    // The supplier's PIX key and its type, read only when a new Banrisul PIX row needs them.
    std::function<std::pair<QString, QString>()> chaveFornecedor;
};

struct ResultadoTela {
    Tela tela;
    QList<EscritaLinha> escritas;
    bool recarregaGrid = false;   // the layout-field grid is rebuilt
    QString alternaLayoutTributo; // "B" when the bills layout switch runs
    bool observacao = false;      // the title's electronic-payment note is shown
    bool filialCitibank = false;  // Citibank's branch name is looked up again
    QStringList saidas;           // payee-bank exit checks to run, in order, after the writes
    QStringList esvazia;          // entry boxes and labels emptied
    bool fechaGrid = false;       // the layout-field grid is closed
    std::optional<QString> modalidadeAnterior; // the launch form the new-row defaults handled
    bool cliqueTipoChaveBanrisul = false;      // Banrisul's key type lays out the payee account
};

// The screen of the forms as designed: every favoured and favoured-data panel visible and every
// page of the bank tabs shown in its page control.
Tela TelaInicial();

// One configuration of the screen from the bank and launch form of the row: the PIX page of the
// CNAB 240 Bradesco tab hidden, the page and panels of the bank (Banco do Brasil, Santander, Itaú,
// Real, Unibanco, Citibank, Bradesco in both layouts; for Banrisul, Safra, Sofisa, Sicoob and Sicredi
// the sub-tab set-up and a new row's defaults), the note's panel, then the favoured party and payer defaults. A code a bank does not list keeps
// its pages as they were and still applies its enabling rules.
ResultadoTela ConfiguraTelaModalidade(const Tela& anterior, const LinhaTela& linha, const ContextoTela& contexto);

// Whether a control is visible (or, for a page, tab-visible) on a screen; unknown controls are.
bool Visivel(const Tela& tela, const QString& nome);
bool AbaVisivel(const Tela& tela, const QString& nome);
