#pragma once
// The objects of the bank-slip component: the collection `TbsCobranca` of one remittance or
// return file with its list of titles, the title (bank slip) `TbsTitulo` with its beneficiary,
// payer and guarantor, their addresses and bank accounts, and the bank `TbsBanco`.
//
// Every object owns its parts: they are created with it and freed with it. Copies are made only
// through `Assign`, which copies a fixed set of fields and nothing else.
#include "bank_slips/bsCurrency.h"
#include "bank_slips/bsQrCodePix.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

class TbsCobCodBar;
class TConsultaImediata;

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico,
    edDuplicataServicoIndicacao, edFatura, edLetraCambio, edMensalidadeEscolar,
    edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial, edNotaCreditoRural,
    edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
    edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant,
};

// Requests sent in a remittance and answers read from a return.
enum TTipoOcorrencia {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias, toRetornoRegistroConfirmado, toRetornoRegistroRecusado,
    toRetornoComandoRecusado, toRetornoLiquidado, toRetornoLiquidadoEmCartorio,
    toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada,
    toRetornoBaixado, toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento,
    toRetornoBaixaPorProtesto, toRetornoRecebimentoInstrucaoBaixar,
    toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias,
};

// A short text of at most N characters: whatever is written into it keeps only its first N
// characters, so a longer state or postal code never reaches a bank file or a slip whole.
template <int N>
class bsTextoCurto {
public:
    bsTextoCurto() = default;
    bsTextoCurto(const QString& texto) : texto_(texto.left(N)) {}
    bsTextoCurto(const char* texto) : bsTextoCurto(QString::fromUtf8(texto)) {}
    bsTextoCurto& operator=(const QString& texto)
    {
        texto_ = texto.left(N);
        return *this;
    }
    bsTextoCurto& operator=(const char* texto) { return *this = QString::fromUtf8(texto); }

    operator const QString&() const { return texto_; }
    const QString& Texto() const { return texto_; }
    bool isEmpty() const { return texto_.isEmpty(); }
    qsizetype size() const { return texto_.size(); }

    friend bool operator==(const bsTextoCurto& a, const QString& b) { return a.texto_ == b; }
    friend QString operator+(const QString& a, const bsTextoCurto& b) { return a + b.texto_; }
    friend QString operator+(const bsTextoCurto& a, const QString& b) { return a.texto_ + b; }

private:
    QString texto_;
};

// `TEstado` and `TCEP` are short texts of at most 2 and 8 characters.
using TEstado = bsTextoCurto<2>;
using TCEP = bsTextoCurto<8>;

class TbsEndereco {
public:
    TbsEndereco() = default;
    TbsEndereco(const TbsEndereco&) = delete;
    TbsEndereco& operator=(const TbsEndereco&) = delete;

    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString EMail;
    TEstado Estado;
    TCEP CEP;

    // All eight fields; the state up to 2 characters, the postal code up to 8.
    void Assign(const TbsEndereco& origem);
};

// A bank by its three-digit code.
class TbsBanco {
public:
    TbsBanco() = default;
    TbsBanco(const TbsBanco&) = delete;
    TbsBanco& operator=(const TbsBanco&) = delete;

    const QString& Codigo() const { return codigo_; }
    // Normalised to three digits (41 -> 041, 1234 -> 234); 0, 00, 000 or empty leave no code.
    void SetCodigo(const QString& codigo);
    // The bank's check digit (module 11, base 9); empty without a code.
    QString Digito() const;
    // The bank's display name from its rule class.
    QString Nome() const;

    void Assign(const TbsBanco& origem) { SetCodigo(origem.Codigo()); }

private:
    QString codigo_;
};

class TbsContaBancaria {
public:
    TbsContaBancaria() = default;
    TbsContaBancaria(const TbsContaBancaria&) = delete;
    TbsContaBancaria& operator=(const TbsContaBancaria&) = delete;

    TbsBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;          // three-digit code of a correspondent bank
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString NomeCliente;
    QString TipoConta;
    QString UsoBanco;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    QString BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;         // 1: banks 001 and 756 print the nosso-número digit
    int NossoNumeroRegraPadrao = 0;       // 1: a display form of bank 237

    // The bank and the agency, account, client and contract fields; not the correspondent
    // fields, `CIP`, `BoletoResponsabilidade`, `ImprimirDigitoBoleto` nor
    // `NossoNumeroRegraPadrao`.
    void Assign(const TbsContaBancaria& origem);
};

// A payer, a guarantor, and the base of the beneficiary.
class TbsPessoa {
public:
    TbsPessoa() = default;
    TbsPessoa(const TbsPessoa&) = delete;
    TbsPessoa& operator=(const TbsPessoa&) = delete;

    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    QString Nome;
    QString RazaoSocial;
    TbsEndereco Endereco;
    TbsContaBancaria ContaBancaria;
    QString EnderecoCedente;              // one-line address printed for the beneficiary

    void Assign(const TbsPessoa& origem);
};

// The beneficiary of a title.
class TbsCedente : public TbsPessoa {
public:
    QString CodigoConvenio;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;        // bank 104: a 7-digit beneficiary code

    // The person's fields, then `CodigoConvenio`, `CodigoCedente`, `DigitoCodigoCedente`,
    // `LinhaDigitavelRecibPagador` and `Cedente7posicoes`.
    void Assign(const TbsCedente& origem);
};

// One bank slip.
class TbsTitulo : public QObject {
    Q_OBJECT
public:
    explicit TbsTitulo(QObject* AOwner = nullptr);
    ~TbsTitulo() override;

    // Titles are made side by side in large blocks of memory of their own (see bsCobranca.cpp): a
    // return of a million titles takes its memory from the system in large pieces, and the next
    // reading reuses the memory of the titles freed before it.
    static void* operator new(std::size_t tamanho);
    static void operator delete(void* titulo, std::size_t tamanho) noexcept;
    // Construction in place stays as it is for any class.
    static void* operator new(std::size_t, void* lugar) noexcept { return lugar; }
    static void operator delete(void*, void*) noexcept {}

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    TbsCedente Cedente;
    TbsPessoa Sacado;
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    QString SeuNumero;
    QString NossoNumero;
    QString NumeroDocumento;
    QString Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    // A date that was never set is the zero date (30/12/1899) of the component.
    QDateTime DataProcessamento;
    QDateTime DataDocumento;
    QDateTime DataVencimento;
    QDateTime DataOcorrencia;
    QDateTime DataCredito;
    QDateTime DataAbatimento;
    QDateTime DataDesconto;
    QDateTime DataMoraJuros;
    QDateTime DataProtesto;
    QDateTime DataBaixa;
    Currency ValorDocumento;
    Currency DescontoAbatimento;
    Currency ValorCobrado;
    Currency ValorDespesaCobranca;
    Currency ValorAbatimento;
    Currency ValorDesconto;
    Currency ValorMoraJuros;
    Currency ValorIOF;
    Currency ValorOutrasDespesas;
    Currency ValorOutrosCreditos;
    QStringList Instrucoes;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;           // 0: an unregistered title
    QString Parcela;
    QString DataJuliana;
    QString ChaveASBACE;                  // set by every bar-code build
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    TbsPessoa SacadoAvalista;
    int GeraObsevacaoPadraoVariaveis = 0;
    TEmissaoQrCode EmissaoQrCode;
    TQrCodePIX QRCodePix;
    int TipoImpressaoBoleto = 0;

    // Builds the title's bar code afresh; the caller owns the result. Also sets `ChaveASBACE`:
    // the free field for bank 021, empty for every other bank.
    std::unique_ptr<TbsCobCodBar> CodigoBarra();
    // The nosso-número check digit by the rules of the title's bank.
    QString DigitoNossoNumero() const;

    // Copies the listed fields; not `DataJuliana`, `ChaveASBACE`, `EmissaoQrCode`, `QRCodePix`
    // nor `TipoImpressaoBoleto`.
    void Assign(const TbsTitulo& origem);

    // The printed slip: preview, print, PDF and pictures belong to the layouts library
    // (bank_slips/layouts), which defines these members.
    void Visualizar();
    void Imprimir();
    QString GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao);
    QImage ImagemBoleto();
    QImage ImagemFichaCompensacao();
    QString ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const;

    // The PIX charges of the slip belong to the PIX library (bank_slips/pix), which defines these
    // members.
    TQrCodePIX& GerarCobrancaPix();
    TQrCodePIX& GerarCobrancaImediataPix();
    TQrCodePIX& GerarLocationPix();
    TQrCodePIX& ConsultarLocation();
    std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId();
};

// Hands back to the system the memory that freed titles left for titles to come (see
// TbsTitulo::operator new); the memory of titles still alive stays theirs.
void bsLiberarMemoriaTitulos();

// A list of titles that owns its items.
class TbsTituloList {
public:
    TbsTituloList() = default;
    TbsTituloList(const TbsTituloList&) = delete;
    TbsTituloList& operator=(const TbsTituloList&) = delete;
    ~TbsTituloList();

    int Count() const { return static_cast<int>(items_.size()); }
    TbsTitulo* Items(int index) const;
    TbsTitulo* operator[](int index) const { return Items(index); }
    // Replaces the item at `index` with `titulo` (which the list then owns) and frees the old one.
    void SetItems(int index, TbsTitulo* titulo);

    // Appends a copy of `ATitulo` (through `Assign`); the caller keeps `ATitulo`.
    int Add(const TbsTitulo& ATitulo);
    // Appends a title just made (no list holds it yet); the list owns it from then on.
    int Add(std::unique_ptr<TbsTitulo> ATitulo);
    // Inserts `ATitulo` itself; the list owns it from then on.
    void Insert(int Index, TbsTitulo* ATitulo);
    int IndexOf(const TbsTitulo* ATitulo) const;
    // Removes and frees `ATitulo`; its former index, or -1 when it is not in the list.
    int Remove(TbsTitulo* ATitulo);
    // Index of the first item from `AStartAt` on whose class is `AClass` (`AExact`) or derives
    // from it; -1 when none.
    int FindInstanceOf(const QMetaObject& AClass, bool AExact = true, int AStartAt = 0) const;
    void Clear();
    // Exchanges the titles of the two lists.
    void Swap(TbsTituloList& outra) noexcept { items_.swap(outra.items_); }

private:
    void checkIndex(int index, int limit) const;
    void checkNovo(const TbsTitulo* titulo) const;
    std::vector<std::unique_ptr<TbsTitulo>> items_;
};

// The titles of one remittance or return file.
class TbsCobranca : public QObject {
    Q_OBJECT
public:
    explicit TbsCobranca(QObject* AOwner = nullptr);
    ~TbsCobranca() override;

    QString NomeArquivo;
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TbsTituloList Titulos;

    // The remittance, the return and the titles report are the files library's
    // (bank_slips/files), which defines these members.
    bool GerarRemessa();
    bool LerRetorno();
    QStringList Relatorio() const;
};
