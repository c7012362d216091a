#include "inventory/imprsalida.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/vocabulario.h"
#include "net/error_red.h"
#include "net/nombres_seguros.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

constexpr int kTipoSalida = 12;

ClaseDocumento clase_salida() {
  ClaseDocumento c;
  c.tipo = kTipoSalida;
  c.titulo_ventana = "Imprimir salida";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la salida";
  c.procedimiento = "IMPR_SALIDA";
  c.tabla = "SALIDAS";
  c.clave = "SALI_ID";
  c.anulado = "SALI_ANULADO";
  c.titulo = "Salida de mercancía No. ";
  c.titulo_paginas = "Salida  No. ";
  c.modulo_copias = "INVENTARIO";
  c.impresora_por_nombre = true;
  c.ancho = 345;
  c.alto = 140;
  c.encabezado = kv::inventario::encabezado_movimiento();
  c.sumas = {{"IVA TOTAL", "IVAMONTO"}, {"SUMA CANTIDADES", "CANT"}, {"SUMA TOTAL ULTIMO", "TOTALULT"}};
  c.detalle = {
      {"ARTICULO", "ARTICULO"},
      {"COD_ARTICULO", "CODBAR"},
      {"DESCRIPCION COMP", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"UNIDAD", "UNIDAD"},
      {"COSTO", "COSTO", TipoColumna::Numero},
      {"ULTIMO COSTO", "ULTIMO", TipoColumna::Numero},
      {"BODEGA ITEM", "BODITEM"},
      {"STAND ITEM", "STAND"},
      {"CONSUMO", "CONSUMO", TipoColumna::Numero},
      {"PRECIO", "PRECIO", TipoColumna::Moneda},
      {"LOTE", "LOTE"},
      {"LOTE VENCE", "LOTEVENCE", TipoColumna::Fecha},
      {"SERIALES", "SERIALES"},
      {"IVA PORC", "IVAPORC", TipoColumna::Numero},
      {"IVA MONTO", "IVAMONTO", TipoColumna::Moneda},
      {"TOTAL", "TOTAL", TipoColumna::Moneda},
      {"TOTAL ITEM", "TOTALITEM", TipoColumna::Moneda},
      {"TOTAL ULTIMO", "TOTALULT", TipoColumna::Moneda},
      {"VOLUMEN UNIT", "VOLUMUNIT", TipoColumna::Numero},
      {"PESO UNIT", "PESOUNIT", TipoColumna::Numero},
      {"ARTICULO INVIMA", "INVIMA"},
      {"ARTICULO IUM", "IUM"},
      {"ARTICULO CUM", "CUM"},
  };
  c.items_articulo = kv::inventario::items_articulo_movimiento();
  c.lineas = {"SALIDAS_DETALLE", "SALI_ID", "SADE_ITEM"};
  c.observacion_linea = "SADE_OBS";
  return c;
}

QString conf_salidas(const QString& propiedad) { return configuracion_impresion("INVENTARIO", "SALIDAS", propiedad); }

}  // namespace

// The print of a stored inventory issue (type 12) on its layout (type 12 and the prefix, "0000" after F10), as
// the entry's print (inventory/imprentrada.h) with the vocabulary (last cost and its total), the layout's
// FORM_IMPRE as the printer's own name and the report titled "Salida  No. " once drawn. Every print also writes the
// labels of the lines whose article is marked for labels to "inventario/artsa<prefix><number>.PDF" (INVENTARIO/SALIDAS
// "IMPRIMIR ROTULOS DE ARTICULOS MARCADOS PARA IMPRIMIR AL FACTURAR"), through the label window. "F12:Email" (the
// button only) sends "inventario/Sal<prefix><number>.PDF" to the third party from the user's mail account, with
// the labels PDF and the configured extra file when there are labels.
Tfimprsalida::Tfimprsalida(QWidget* padre) : VentanaDocumento(clase_salida(), fdmInv->id_salida, padre) {
  setObjectName("fimprsalida");
  // Covers the buttons while the e-mail goes.
  PEnviando = new QLabel("Espere un momento. Enviando correo...", this);
  PEnviando->setObjectName("PEnviando");
  PEnviando->setAlignment(Qt::AlignCenter);
  PEnviando->setAutoFillBackground(true);
  PEnviando->hide();
  AdvGlowButton1->disconnect();
  kv::al_pulsar(AdvGlowButton1, [this] { enviar_correo(); });
  carpeta_pdf = "inventario";
  // The account's sender, host and user are named when it is incomplete.
  detalle_cuenta_correo = true;
  // An e-mail refused before its print (no account, no address) leaves the window open for a print on paper.
  abierta_sin_correo = true;
}

bool Tfimprsalida::FormCreate() {
  VentanaDocumento::FormCreate();
  nombre_pdf = "Sal" + texto("PREF") + texto("NUMERO");
  return true;
}

QString Tfimprsalida::ruta_rotulos() const {
  const QString carpeta = kv::net::ruta_en_instalacion(fdm->diraplicacion(), "inventario");
  if (carpeta.isEmpty()) return {};
  QDir().mkpath(carpeta);
  QString titulo = texto("PREF") + texto("NUMERO");
  titulo.replace('/', '_').replace('\\', '_');
  try {
    return kv::net::ruta_segura(carpeta, "artsa" + titulo + ".PDF");
  } catch (const kv::net::ErrorRed&) {
    return {};
  }
}

void Tfimprsalida::imprimir() {
  // The files of an earlier print never go with this one: the PDF before a PDF-only print, the labels
  // before every print.
  if (solo_pdf) QFile::remove(ruta_pdf_documento());
  if (const QString r = ruta_rotulos(); !r.isEmpty()) QFile::remove(r);
  VentanaDocumento::imprimir();
}

void Tfimprsalida::despues_de_imprimir() {
  if (conf_salidas("IMPRIMIR ROTULOS DE ARTICULOS MARCADOS PARA IMPRIMIR AL FACTURAR") != "SI") return;
  const bool marcadas = kv::valor_unico(fdm->Ketrova,
                                        "SELECT COUNT(*) FROM SALIDAS_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = "
                                        "D.ARTI_COD WHERE D.SALI_ID = ? AND A.ARTI_IMPLABF = 'S'",
                                        {id_documento})
                            .toInt() > 0;
  if (!marcadas) return;
  // The label window, hidden, prints the marked lines of this issue to its PDF and closes.
  fdmInv->id_salida = QString::number(id_documento);
  fdmArt->titulo_rotulos = texto("PREF") + texto("NUMERO");
  QPointer<QWidget> w = kv::crear_ventana("Tfimprarticulo", this);
  fdmInv->id_salida.clear();
  fdmArt->titulo_rotulos.clear();
  if (!w) return;
  w->setProperty("imprimir_a_pdf", true);
  QMetaObject::invokeMethod(w, "SpeedButton1Click");
  delete w.data();
}

std::optional<CorreoDocumento> Tfimprsalida::correo_documento() {
  CorreoDocumento c;
  c.destinatarios = kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                                    "SELECT T.TERC_EMAIL FROM SALIDAS S JOIN TERCEROS T ON "
                                                    "T.TERC_NIT = S.TERC_NIT WHERE S.SALI_ID = ?",
                                                    {id_documento}))
                        .trimmed();
  c.nombre_cliente = texto("NOMTERCERO");
  c.clase_destinatario = "El tercero ";
  c.asunto = "-Salida Mercancía No " + texto("PREF") + texto("NUMERO");
  c.frase = "Adjunto salida de mercancía expedida a su nombre.";
  c.copia_distinta = true;
  c.adjuntos = [this] {
    QStringList r;
    const QString rotulos = ruta_rotulos();
    if (rotulos.isEmpty() || !QFile::exists(rotulos)) return r;
    r << rotulos;
    // The configured extra file, by its name, from the inventory folder only.
    const QString extra = conf_salidas("ARCHIVO PDF A ADJUNTAR A LAS SALIDAS CON ROTULOS DE ARTICULOS").trimmed();
    const QString carpeta = kv::net::ruta_en_instalacion(fdm->diraplicacion(), "inventario");
    if (!extra.isEmpty() && !carpeta.isEmpty()) {
      try {
        r << kv::net::ruta_segura(carpeta, extra);
      } catch (const kv::net::ErrorRed&) {
        fdm->mostrar_advertencia("El archivo \"" + extra + "\" no es un nombre de archivo válido: no se adjuntó.");
      }
    }
    return r;
  };
  return c;
}

void Tfimprsalida::enviar_correo() {
  PEnviando->setGeometry(rect());
  PEnviando->raise();
  PEnviando->show();
  QApplication::processEvents();
  struct Fin {
    QLabel* panel;
    ~Fin() { panel->hide(); }
  } fin{PEnviando};
  AdvGlowButton1Click();
}
