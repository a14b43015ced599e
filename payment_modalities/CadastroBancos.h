#pragma once
// The bank registry that the payment-modality window's "Cadastrar Bancos" buttons open. The
// payable titles register it when the library loads; the payment modalities only call it, so this
// folder never reaches up to the registry's windows. Until one is registered nothing opens.
#include <functional>

class QWidget;

// Opens the registry over `pai`, modally; nothing is read back.
using JanelaCadastroBancos = std::function<void(QWidget* pai)>;

// Sets (or, with an empty function, clears) the registry's window.
void RegistraCadastroBancos(JanelaCadastroBancos janela);
// Shows the registered window over `pai`; nothing when none is registered.
void MostraCadastroBancos(QWidget* pai);
