#pragma once
// The raiser's signature card in the purchase-order record window: the panel's state for the
// order's owner and procedence, and the card written to a private folder of the session and given
// to the system's viewer.
#include "platform/core/Refusal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The panel: hidden when the procedence does not demand signature checking; otherwise red without
// a card or with one whose validity ended before the server's date, green with the viewer button
// for one in force.
struct CartaoAssinatura {
    enum class Estado { Oculto, NaoAnexado, Expirado, Anexado };
    Estado estado = Estado::Oculto;
    QString texto;
    // The panel's colour as RGB (pure red, red, green 0,185,0).
    int vermelho = 0, verde = 0, azul = 0;
    bool visualizador = false; // the toolbar button shown
    QString nome;              // the card's stored file name and bytes (the newest card)
    QByteArray arquivo;
    QDate vigencia;
};
// The newest card of the owner entity `idPecuarista` when `exigeConferencia` is 1; `anterior` is
// kept (panel shown) when the owner is empty.
CartaoAssinatura VerificaCartaoAssinatura(const QVariant& exigeConferencia, const QVariant& idPecuarista,
                                          const CartaoAssinatura& anterior = {});

// Writes the card to the session's private folder under its base name and hands the file to
// `abre`. An empty name: "Cartão de Assinatura não Anexado! Verifique." (information). A name that
// is not a PDF, JPEG or PNG file, a write or an open that fails: "Erro ao Carregar o Cartão de
// Assinatura!" followed by the reason; nothing is written then. Returns the refusal, if any.
std::optional<cg::Refusal> VisualizaCartaoAssinatura(const CartaoAssinatura& cartao,
                                                     const std::function<bool(const QString& arquivo)>& abre);
// The stored name's base name (after the last "/" or "\"); empty when it has no PDF, JPEG or PNG
// extension.
QString NomeArquivoCartao(const QString& nomeGuardado);
// The session's private folder of cards (made on first use, readable by the user only) and its
// removal when the library stops.
QString PastaCartoesAssinatura();
void RemovePastaCartoesAssinatura();
