#pragma once
// The installation's settings: an INI file kept by the administrator beside the host program
// ("compragado.ini" in the host program's folder) or named by the environment variable
// COMPRAGADO_INSTALACAO. It holds what must not live in the code, such as the database role's
// password. Keep the file readable by the installation's users only.
//
//   [database]
//   server_name=/run/postgresql:5432/compragado   ; "SERVER NAME" of the library's own connection
//   user_name=...                                 ; "USER NAME"
//   password=...                                  ; "PASSWORD"
//   role_password=...                             ; password of the database role TORVA_USER
//
//   [webhook]
//   connect_timeout_ms=10000                      ; time allowed to connect to the webhook API
//   timeout_ms=30000                              ; time allowed for a whole call
//   ca_file=                                      ; PEM roots to verify it with; empty = the system's
//
//   [monitoramento]
//   connect_timeout_ms=10000                      ; time allowed to connect to the monitoring API
//   timeout_ms=60000                              ; time allowed for a whole call
//   ca_file=                                      ; PEM roots to verify it with; empty = the system's
//
//   [mail]
//   connect_timeout_ms=10000                      ; time allowed to connect to the mail server
//   timeout_ms=60000                              ; time allowed for a whole send
//   ca_file=                                      ; PEM roots to verify it with; empty = the system's
//   password_key=...                              ; 32 bytes in base64: the key of the stored
//                                                 ; buyer mailbox passwords; none = none stored
//
//   [relatorios]
//   rodape=                                       ; the branding text printed in the footer of the
//                                                 ; slips and statements; empty by default
#include <QString>

// The file in use.
QString ArquivoInstalacao();
// A value of the file ("group/key"); empty when the file or the key is absent.
QString ConfiguracaoInstalacao(const QString& chave);
// A time in milliseconds of the file; `padrao` when absent, not a number or not above 0.
int ConfiguracaoInstalacaoMs(const QString& chave, int padrao);
// The branding text of the reports' footers ("relatorios/rodape"); empty when not set.
QString RodapeRelatorios();
