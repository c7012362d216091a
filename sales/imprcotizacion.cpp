#include "sales/imprcotizacion.h"

#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "sales/mensajeria.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::ventas::DocumentoVenta;

// The print of a stored quotation (type 35) on its layout: one copy a print, the shortage per line ("CANTIDAD
// FALTANTE", what the orders made from it have not covered), the "printed" mark (AUDITORIA type 239) per run, the
// notice to the customer at opening, the e-mail and the message through the messaging service. The quotation view opens
// it.
Tfimprcotizacion::Tfimprcotizacion(QWidget* padre) : ImpresionDocumentoVenta(DocumentoVenta::Cotizacion, padre) {
  setObjectName("fimprcotizacion");
  setWindowTitle(QStringLiteral("Impresión cotizaciones"));
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la factura"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"),
                      boton(AdvGlowButton2, "AdvGlowButton2", "F7:Whatsapp"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(AdvGlowButton2, [this] { AdvGlowButton2Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  colocar_centrada(340, 165, 120, 125);
  marca_impresion = 239;
}

bool Tfimprcotizacion::FormCreate() {
  fdm->ConfigurarProviders(this);
  solo_pdf = false;
  id_cotizacion = fdmfact->id_cotizacion_impr;
  fdmfact->id_cotizacion_impr.clear();
  crear_documento(id_cotizacion, "COTIZACIONES");
  nombrar_pdf("Cotizacion No ");
  avisar("-COTIZACION No ", QStringLiteral("Adjunto Cotización expedida a su nombre por valor de "));
  return true;
}

QByteArray Tfimprcotizacion::cuerpo_mensaje(const QString& nit, const QString& telefono, const QString& archivo,
                                            const QByteArray& pdf) const {
  return kv::ventas::cuerpo_mensaje_cotizacion(nit, telefono, texto("PREF") + texto("NUMERO"), archivo, pdf);
}

void Tfimprcotizacion::imprimir() {
  items_.clear();
  if (const std::optional<FormatoImpresion> formato = formato_documento()) {
    std::vector<DatosImpresion> uno;
    uno.push_back(datos_impresion(*CImpfactura, sumas, *formato));
    // A paper print always offers the print-options dialog; the PDF-only runs never.
    const ResultadoImpresion r = imprimir_tramos(*formato, variante(), std::move(uno), preparacion(*formato, {}, true));
    if (r == ResultadoImpresion::SinImpresora) return;
    if (r == ResultadoImpresion::Impreso) escribir_marca(texto("PREF") + texto("NUMERO"));
  }
  fin_de_comando();
}
