/*
 * Turns one stored customer order into printouts or a PDF, copy by copy, either whole or split by
 * warehouse. FormCreate has to run first: it takes the order's id from fdmfact, fills the
 * warehouse boxes and has the base class load the document, name the PDF and handle the notice.
 * imprimir then sends each printout through corrida, whose result decides whether the copy gets
 * its mark or the whole run stops. The other overrides give the base class the copy name, the mail
 * data and the message body for sending the same order.
 */
#include "sales/imprpedido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "data/fb.h"
#include "net/correo.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "sales/mensajeria.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::ventas::DocumentoVenta;

namespace {

constexpr int kMarcaPedido = 238;

// Passes no fallback value, so the callers deal with a blank setting themselves: FormCreate turns
// it into 1 copy, imprimir takes it as no second printer.
QString conf_pedidos(const char* propiedad) { return configuracion_impresion("FACTURACION", "PEDIDOS", propiedad); }

}  // namespace

// The print of a stored customer order (type 34) on its layout: the copies, one printout per warehouse of a range, the
// second printer's copy, the "anulado.bmp", "facturado.bmp" and "remisionado.bmp" stamps, the article QR symbol and
// photo per line, the "printed" mark (AUDITORIA type 238) and the copy counter per printout, the notice to the customer
// at opening, the e-mail and the order notification. The order view opens it.
Tfimprpedido::Tfimprpedido(QWidget* padre) : ImpresionDocumentoVenta(DocumentoVenta::Pedido, padre) {
  setObjectName("fimprpedido");
  setWindowTitle("Imprimir pedido");
  Cbodega = new kv::ClientDataSet("Cbodega", this);
  using namespace kv::ui;
  // This call fills the widget pointers such as Copias and bodini, which are null before it, so
  // the button connections have to follow it.
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la pedido"),
                fila({etiqueta("Número de copias a imprimir:"), nuevo<QSpinBox>(Copias, "Copias",
                                                                                [](QSpinBox* s) {
                                                                                  s->setMinimum(1);
                                                                                  s->setMaximum(99);
                                                                                })}),
                fila({etiqueta("Bodegas"), etiqueta("Desde:"), nuevo<QComboBox>(bodini, "bodini"), etiqueta("Hasta:"),
                      nuevo<QComboBox>(Bodfin, "Bodfin")}),
                casilla(ckpagina, "ckpagina", "Imprimir una página por cada bodega"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"),
                      boton(AdvGlowButton2, "AdvGlowButton2", "F7:Whatsapp"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(AdvGlowButton2, [this] { AdvGlowButton2Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  colocar_centrada(365, 204, 140, 150);
  marca_impresion = kMarcaPedido;
  modulo_copias = "FACTURACION";
  detalle_cuenta_correo = true;
  setFocusProxy(Bodfin);
}

// The steps build on each other: the notice comes last because it needs the document and the PDF
// name set before it. There is no failure result; it returns true even when no order was handed
// over.
bool Tfimprpedido::FormCreate() {
  fdm->ConfigurarProviders(this);
  formato_general = false;
  // The id is taken over and blanked in fdmfact at once, so a later opening cannot pick up this
  // order again.
  id_pedido = fdmfact->id_pedido_impr;
  fdmfact->id_pedido_impr.clear();
  // Blank or non-numeric text converts to 0 and max lifts it to 1. The box cuts larger values at
  // its limit, so a setting of 150 becomes 99.
  Copias->setValue(std::max(1, conf_pedidos("NUMERO DE COPIAS A IMPRIMIR DE FORMA PREDETERMINADA").toInt()));
  Cbodega->set_conexion(&fdm->Ketrova);
  Cbodega->set_sql("SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_NOM");
  Cbodega->abrir();
  // Both boxes start with an empty entry, which stands for an open end of the range. The visible
  // text joins code and name, while the item data holds the trimmed code alone, and that data is
  // what imprimir reads.
  for (QComboBox* c : {bodini, Bodfin}) {
    c->addItem(QString(), QString());
    for (int i = 0; i < Cbodega->registros(); ++i) {
      const QString cod = kv::texto_valor(Cbodega->valor(i, "BODE_COD")).trimmed();
      c->addItem(cod + " " + kv::texto_valor(Cbodega->valor(i, "BODE_NOM")).trimmed(), cod);
    }
  }
  crear_documento(id_pedido, "PEDIDOS");
  nombrar_pdf("Pedido No ");
  segunda_impresora = false;
  avisar(" - PEDIDO No ", "Adjunto pedido expedido a su nombre, por valor de ");
  return true;
}

// Supplies the copy's name, looked up with the order's type 34 and its id; for other items nada
// says that this class has no value of its own.
ValorItem Tfimprpedido::item_propio(const QString& d) {
  if (d == "NOMBRE COPIA") return ValorItem::texto(fdmfact->nombre_copia(34, int(id_documento)));
  return ValorItem::nada();
}

QByteArray Tfimprpedido::cuerpo_mensaje(const QString& nit, const QString& telefono, const QString& archivo,
                                        const QByteArray& pdf) const {
  // Without rows there is no TOTALFAC to read, so the message carries a zero total instead of
  // reading row 0 of an empty set.
  const kv::Decimal total = CImpfactura->vacio() ? kv::Decimal() : kv::decimal_de(CImpfactura->valor(0, "TOTALFAC"));
  return kv::ventas::cuerpo_notificacion_pedido(nit, telefono, texto("PREF") + texto("NUMERO"), total, archivo, pdf);
}

std::optional<CorreoDocumento> Tfimprpedido::correo_documento() {
  // The order's copy goes to the salesperson only; without a configured copy address the order sends nothing.
  const QString configurada = configuracion_impresion(
      "FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS");
  std::optional<CorreoDocumento> c = ImpresionDocumentoVenta::correo_documento();
  // The refusal applies only when there is somebody to write to; with no recipient the base
  // class's result passes on without this message.
  if (!kv::net::direcciones(c->destinatarios).isEmpty() && configurada.trimmed().isEmpty()) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                           "Debe configurar una cuenta de correo para el usuario.");
    return std::nullopt;
  }
  // A copy address equal to the configured one, ignoring case and outer spaces, is blanked; a
  // different one stays. The optional keeps holding a value, an empty string, which is not the
  // same as having no copy set.
  if (c->copia && c->copia->trimmed().compare(configurada.trimmed(), Qt::CaseInsensitive) == 0) c->copia = QString();
  return c;
}

// The stretches are taken by value and moved on, so a caller must not use again what it moved in.
ResultadoImpresion Tfimprpedido::corrida(const FormatoImpresion& f, std::vector<DatosImpresion> tramos,
                                         const QString& impresora) {
  return imprimir_tramos(f, variante(), std::move(tramos), preparacion(f, impresora, false));
}

void Tfimprpedido::imprimir() {
  if (CImpfactura->vacio()) abrir_filas();
  items_.clear();
  QString desde = bodini->currentData().toString(), hasta = Bodfin->currentData().toString();
  // With both boxes blank the range is "0" to "zz". With one blank, the warehouse query fills that
  // side, so "02" to blank asks for "02" to "zz". A range the wrong way round, "05" to "02", finds
  // no warehouse and prints nothing. The range matters only while ckpagina is ticked.
  if (desde.isEmpty() && hasta.isEmpty()) {
    desde = "0";
    hasta = "zz";
  }
  const QString segunda = conf_pedidos("CODIGO DE LA SEGUNDA IMPRESORA");
  const bool hay_segunda = !segunda.isEmpty() && segunda != "Predeterminada";
  const QString clave_orden = conf_pedidos("ORDENAR ITEMS POR CODIGO DE ARTICULO");
  for (int copia = 0; copia < Copias->value(); ++copia) {
    const std::optional<FormatoImpresion> formato = formato_documento();
    if (!formato) continue;
    // The order's progress is stamped when the layout has the item "IMAGEN FACTURADO", printed or not.
    QString sello;
    if (formato->dato("IMAGEN FACTURADO")) {
      const QString imagen = kv::ventas::sello_pedido(fdm->Ketrova, id_documento);
      if (!imagen.isEmpty()) sello = kv::ruta_instalacion(fdm->diraplicacion(), imagen);
    }
    DatosImpresion base = datos_impresion(*CImpfactura, sumas, *formato);
    base.ruta_sello = sello;
    bool impreso = false;
    if (ckpagina->isChecked()) {
      // One printout per warehouse of the range that has lines, each from page 1; a PDF holds them all.
      std::vector<std::unique_ptr<kv::ClientDataSet>> filas;
      // Declared after filas and so destroyed before it: the print data never outlives the
      // datasets it was built from.
      std::vector<DatosImpresion> tramos;
      const auto bodegas =
          kv::filas(fdm->Ketrova, "SELECT BODE_COD FROM BODEGA WHERE BODE_COD >= ? AND BODE_COD <= ? ORDER BY BODE_NOM",
                    {desde.isEmpty() ? QString("0") : desde, hasta.isEmpty() ? QString("zz") : hasta});
      for (const auto& b : bodegas) {
        auto ds = std::make_unique<kv::ClientDataSet>("CImpbodega", this);
        const kv::ventas::SumasDocumento s = kv::ventas::abrir_filas_documento(
            *ds, fdm->Ketrova, DocumentoVenta::Pedido, id_documento, kv::texto_valor(b[0]).trimmed(),
            kv::ventas::orden_bodega_pedido(clave_orden));
        if (ds->vacio()) continue;
        DatosImpresion d = datos_impresion(*ds, s, *formato);
        d.ruta_sello = sello;
        tramos.push_back(std::move(d));
        filas.push_back(std::move(ds));
      }
      if (solo_pdf) {
        if (!tramos.empty()) {
          const ResultadoImpresion r = corrida(*formato, std::move(tramos), {});
          if (r == ResultadoImpresion::SinImpresora) return;
          impreso = r == ResultadoImpresion::Impreso;
        }
      } else {
        for (DatosImpresion& d : tramos) {
          std::vector<DatosImpresion> uno;
          uno.push_back(std::move(d));
          const ResultadoImpresion r = corrida(*formato, std::move(uno), {});
          if (r == ResultadoImpresion::SinImpresora) return;
          // One printed warehouse is enough to mark the copy: if the first prints and the second
          // is cancelled, impreso stays true.
          impreso = impreso || r == ResultadoImpresion::Impreso;
        }
      }
    } else {
      segunda_impresora = false;
      std::vector<DatosImpresion> uno;
      uno.push_back(std::move(base));
      ResultadoImpresion r = corrida(*formato, std::move(uno), {});
      if (r == ResultadoImpresion::SinImpresora) return;
      impreso = r == ResultadoImpresion::Impreso;
      // The second printer's copy, chosen for this copy only; a PDF has none.
      if (hay_segunda && !solo_pdf && impreso) {
        segunda_impresora = true;
        std::vector<DatosImpresion> otra;
        // The data is built anew because base was moved into the first printout and can no longer
        // be used; the stamp has to be set again too.
        otra.push_back(datos_impresion(*CImpfactura, sumas, *formato));
        otra.back().ruta_sello = sello;
        r = corrida(*formato, std::move(otra), segunda);
        segunda_impresora = false;
        if (r == ResultadoImpresion::SinImpresora) return;
      }
    }
    // The mark follows a copy that produced pages or a file; a cancelled dialog or no lines write none.
    if (impreso) escribir_marca(texto("PREF") + texto("NUMERO"));
  }
  // Reached after the last copy, also when layouts were missing or dialogs cancelled; the returns
  // for a missing printer skip it.
  fin_de_comando();
}
