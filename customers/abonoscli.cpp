/*
 * Configures the shared payments window for receivables through its constructor arguments alone.
 */
#include "customers/abonoscli.h"

Tfabonoscli::Tfabonoscli(QWidget* parent)
    : kv::VentanaAbonosDocumento({"abonos_documento_cartera", {43, 48, 61, 62}, true}, "fabonoscli", parent) {}
