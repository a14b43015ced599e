#pragma once
// Showing a refused entry of the payment-modality window (the refusal itself is the core's Recusa).
#include "payment_modalities/core/Recusa.h"

class QWidget;

// Shows the refusal through the dialog service and aborts the current action silently.
[[noreturn]] void MostraRecusa(const Recusa& recusa, QWidget* pai = nullptr);
