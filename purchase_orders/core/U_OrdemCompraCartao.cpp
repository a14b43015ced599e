/*
 * Decides what the signature card panel of a purchase order shows and opens the stored card in a
 * viewer. The check reads the owner's newest card from the database and returns its state,
 * caption, colour and bytes in one value. The viewing step takes that value, reduces the stored
 * name to a plain file name, writes the bytes into a temporary folder and hands the path to the
 * caller's open function. The folder is shared by all views until it is removed, so removal
 * belongs after the last view.
 */
#include "purchase_orders/core/U_OrdemCompraCartao.h"

#include "platform/db/Query.h"
#include "purchase_orders/core/U_OrdemCompraSql.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir>& pasta()
{
    static std::unique_ptr<QTemporaryDir> p;
    return p;
}

// The reason is joined straight after the exclamation mark, so callers begin it with a space.
cg::Refusal erroCartao(const QString& motivo)
{
    return cg::Refusal::error(QStringLiteral("Erro ao Carregar o Cartão de Assinatura!") + motivo);
}

} // namespace

CartaoAssinatura VerificaCartaoAssinatura(const QVariant& exigeConferencia, const QVariant& idPecuarista,
                                          const CartaoAssinatura& anterior)
{
    const bool exige = exigeConferencia.toString().trimmed().toDouble() == 1;
    if (!exige)
        return {};
    const double id = idPecuarista.toString().trimmed().toDouble();
    // With no owner chosen nothing is queried: the earlier card's data stay, but its viewer is
    // turned off.
    if (idPecuarista.isNull() || idPecuarista.toString().trimmed().isEmpty()) {
        CartaoAssinatura c = anterior;
        c.visualizador = false;
        if (c.estado == CartaoAssinatura::Estado::Oculto)
            c.estado = CartaoAssinatura::Estado::NaoAnexado; // the panel shows, as it stood
        return c;
    }
    // Only the newest card by inclusion date counts; an older one still in force is not
    // considered.
    auto q = ConsultaOrdemCompra(
        {QStringLiteral("SELECT /*PRG# 3362*/ A.DATA_VIGENCIA, A.CARTAO_ASSINATURA_NOME, A.CARTAO_ASSINATURA_ARQUIVO,"),
         QStringLiteral("       P.ID_PECUARISTA, P.ID_ENTIDADE, CAST(TORVA.DATA_HORA_SERVIDOR() AS date) HOJE"),
         QStringLiteral("  FROM TORVA_PEC.PECUARISTA_ASSINATURA A"),
         QStringLiteral("  JOIN TORVA_PEC.PECUARISTA P ON P.ID_PECUARISTA = A.ID_PECUARISTA"),
         QStringLiteral(" WHERE P.ID_ENTIDADE = :id_entidade_proprietario"),
         QStringLiteral(" ORDER BY A.DATA_INCLUSAO DESC LIMIT 1")});
    // The value is matched against ID_ENTIDADE, not ID_PECUARISTA.
    q->ParamByName(QStringLiteral("id_entidade_proprietario")).setAsFloat(id);
    q->Open();
    CartaoAssinatura c;
    if (q->IsEmpty()) {
        c.estado = CartaoAssinatura::Estado::NaoAnexado;
        c.texto = QStringLiteral("Cartão de Assinatura não Anexado no Cadastro de Pecuarista");
        c.vermelho = 255;
        return c;
    }
    // Filled before the expiry test, so an expired card also carries its name and bytes.
    c.nome = q->FieldByName(QStringLiteral("CARTAO_ASSINATURA_NOME")).AsString();
    c.arquivo = q->FieldByName(QStringLiteral("CARTAO_ASSINATURA_ARQUIVO")).Value().toByteArray();
    c.vigencia = q->FieldByName(QStringLiteral("DATA_VIGENCIA")).AsDate();
    // A card whose validity ended before today (the server's) is expired; one still valid is not.
    if (c.vigencia.isValid() && c.vigencia < q->FieldByName(QStringLiteral("HOJE")).AsDate()) {
        c.estado = CartaoAssinatura::Estado::Expirado;
        c.texto = QStringLiteral("Cartão de Assinatura Expirado em ") + c.vigencia.toString(QStringLiteral("dd/MM/yyyy"));
        c.vermelho = 255;
        c.verde = 0;
        c.azul = 0;
        return c;
    }
    c.estado = CartaoAssinatura::Estado::Anexado;
    c.texto = QStringLiteral("Cartão de Assinatura Anexado");
    c.verde = 185;
    c.visualizador = true;
    return c;
}

// Cuts everything up to the last slash of either kind, so the file lands directly in the folder:
// "C:\x\card.PDF" gives "card.PDF". Empty for other extensions, a leading dot or a null character.
QString NomeArquivoCartao(const QString& nomeGuardado)
{
    QString nome = nomeGuardado.trimmed();
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    nome = nome.mid(barra + 1);
    const QString extensao = QFileInfo(nome).suffix().toLower();
    const bool aceito = extensao == QLatin1String("pdf") || extensao == QLatin1String("jpg") ||
                        extensao == QLatin1String("jpeg") || extensao == QLatin1String("png");
    if (!aceito || nome.startsWith(QLatin1Char('.')) || nome.contains(QChar(0)))
        return {};
    return nome;
}

// Created on first use. If creation fails, the empty result repeats until the folder is reset.
QString PastaCartoesAssinatura()
{
    auto& p = pasta();
    if (!p)
        p = std::make_unique<QTemporaryDir>();
    return p->isValid() ? p->path() : QString();
}

// Destroying the QTemporaryDir deletes the folder with its files; a later view creates a new one.
void RemovePastaCartoesAssinatura() { pasta().reset(); }

std::optional<cg::Refusal> VisualizaCartaoAssinatura(const CartaoAssinatura& cartao,
                                                     const std::function<bool(const QString&)>& abre)
{
    if (cartao.nome.trimmed().isEmpty())
        return cg::Refusal::information(QStringLiteral("Cartão de Assinatura não Anexado! Verifique."));
    const QString nome = NomeArquivoCartao(cartao.nome);
    if (nome.isEmpty())
        return erroCartao(QStringLiteral(" O arquivo \"%1\" não é um PDF, JPG ou PNG.").arg(cartao.nome));
    const QString dir = PastaCartoesAssinatura();
    if (dir.isEmpty())
        return erroCartao(QStringLiteral(" Não foi possível criar a pasta temporária."));
    const QString caminho = dir + QLatin1Char('/') + nome;
    QFile f(caminho);
    // A card of the same name is overwritten, and a partial write counts as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(cartao.arquivo) != cartao.arquivo.size()) {
        // Read before the remove, which can replace the error text.
        const QString motivo = f.errorString();
        f.remove();
        return erroCartao(QLatin1Char(' ') + motivo);
    }
    // Closed first so that buffered bytes reach the disk before the viewer reads them.
    f.close();
    if (!abre || !abre(caminho))
        return erroCartao(QStringLiteral(" Não foi possível abrir o arquivo \"%1\".").arg(nome));
    return std::nullopt;
}
