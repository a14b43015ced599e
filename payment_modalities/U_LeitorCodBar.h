#pragma once
// The serial bar-code reader of the payment-modality window: the port settings stored per company
// and workstation (TORVA_PCP.PARAMETRO_BALANCA), the opening of the port, the settings button and
// the edit each scanned code goes to.
#include "payment_modalities/U_RecusaModalidade.h"
#include "platform/serial/SerialReader.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

// The reader columns of a settings row, as read.
struct ParametroLeitor {
    QVariant porta, bitsSegundos, bitsDados, bitsParada, paridade, controleFluxo;
};

// The row of the company and workstation; none when the workstation has no row.
std::optional<ParametroLeitor> LeParametroLeitor(qint64 codigoEmpresa, const QString& estacao);

// The port settings of a row applied over the current ones: the row's port (none when empty, and
// the port then does not open), a rate or data bits out of their
// lists and an unknown flow control keep the current value; an unknown or empty parity is space
// parity; stop bits other than 1 and 1.5 are two.
cg::SerialSettings ConfiguracaoLeitor(const ParametroLeitor& parametro, cg::SerialSettings atual);

// The edit that takes a scanned code, by the paying bank, its layout ("CNAB 240" for Bradesco's
// newer one) and the launch form ("11": bills with a collection bar code). Any other bank (0 for
// none) is refused.
struct DestinoCodBar {
    QString edit;
    std::optional<Recusa> recusa;
};
DestinoCodBar DestinoLeitorCodBar(int bancoModalidade, const QString& leiautePagfor, const QString& modalidadePagamento);

// The status text of the connection lights.
QString TextoStatusLeitor(bool aberto);

class TLeitorCodBar : public QObject {
    Q_OBJECT
public:
    explicit TLeitorCodBar(QObject* parent = nullptr);

    cg::SerialReader& Porta() { return porta_; }

    // Closes the port, reads the row of the current company and workstation and, when there is
    // one, opens the port with its settings. A failure is shown to the user and the window goes
    // on without the reader.
    void ConfiguraLeitorCodBar(QWidget* janela = nullptr);
    // The settings dialog; its settings last until the next ConfiguraLeitorCodBar. Failures are
    // ignored.
    void B_LeitorClick(QWidget* janela = nullptr);

private:
    cg::SerialReader porta_;
};
