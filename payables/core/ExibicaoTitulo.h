#pragma once
// What the title detail window enables, shows and locks when it opens, as a plain function of the
// mode it was opened in, the title's row, the configuration, the company's parameters and the
// user's employee row. The window applies the steps in order to the controls it holds (a later
// step wins); a name it does not hold is passed over.
#include <QString>
#include <optional>
#include <vector>

// How the window was opened: by the list (new, edit, view) or by a purchase-order advance (a new
// title, or its existing one through the list's "&Altera").
enum class ModoTitulo { Novo, Edicao, Consulta, AdiantamentoNovo, AdiantamentoExistente };

struct EntradaExibicaoTitulo {
    ModoTitulo modo = ModoTitulo::Edicao;
    bool ativaOuDesativa = true;  // the full-edit control set
    bool inserindo = false;       // the record in insert
    bool editando = false;        // the record in edit
    QString origem;
    QString situacaoAprovacao;
    bool temBaixas = false;
    bool integrado = false;       // DATA_INTEGRACAO set and NUMERO_RECNO_DATAFLEX not 0
    bool listaNaTela = false;     // the list window is on screen
    bool dataEmissaoPermitida = false;
    bool tributacaoEntrada = false; // SEQUENCIAL_TRIBUTACAO_ENTRADA set
    // CONFIG_TORVA.
    int aprovacaoPagamento = 0;
    int utilizaReplicacao = 0;
    int planoContasUnificado = 0;
    bool cotacaoDia = false;      // the title's currency neither national nor the first foreign one
    // The company's ALTERA_TITULO_PAGAR of the list.
    int alteraTituloPagar = 0;
    // ALTERAR_DISTRIBUICAO of the user's employee row; unset without a row.
    std::optional<int> alterarDistribuicao;
    bool alteraDistribuicao = false; // the window's value from the last opening
    // An entry-invoice title's collection company: set when the user has a collection row for the
    // title's company (true: the local company is locked), unset for other origins.
    std::optional<bool> localCobranca;
};

enum class Propriedade { Habilitado, Visivel, SomenteLeitura };

struct ExibicaoTitulo {
    struct Passo {
        QString nome;
        Propriedade propriedade;
        bool valor;
    };
    std::vector<Passo> passos;
    bool alteraDistribuicao = false;
    QString legendaNotaEntrada;  // TabSheet6's caption
    QString tituloColunaEmpenho; // the cost grid's third column
    bool somenteLeituraGeral = false; // the header and pages read-only first (entry taxation)

    // The value the steps leave for a name and property, unset when they leave it alone.
    std::optional<bool> estado(const QString& nome, Propriedade propriedade) const;
};

ExibicaoTitulo ExibicaoDoTitulo(const EntradaExibicaoTitulo& e);

// The rows of one opening, in one statement: the configuration, the company's parameters, the
// user's employee row and whether the title has payments. The title's own columns and the mode
// are the caller's.
struct LinhasExibicaoTitulo {
    int aprovacaoPagamento = 0;
    int utilizaReplicacao = 0;
    int planoContasUnificado = 0;
    QString calculoFaturamento;
    QString moedaNacional;
    QString moedaEstrangeira1;
    int alteraTituloPagar = 0;
    std::optional<int> alterarDistribuicao;
    bool temBaixas = false;
};
LinhasExibicaoTitulo LeLinhasExibicaoTitulo(qint64 chave, qint64 empresa);
