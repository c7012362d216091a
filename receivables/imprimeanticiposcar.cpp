/*
 * Prints one customer advance from a small window and then closes it. FormCreate takes the id
 * handed over in fdmcar, reads the cancelled mark and opens CImpanticipo. The button then runs
 * imprimir, which passes the layout and a callback to the print engine. Through that callback,
 * item turns names from the layout into values taken from row 0 of the dataset, by way of texto
 * and numero. FormCreate has to run before imprimir, because the constructor gives the dataset
 * neither a connection nor a query.
 */
#include "receivables/imprimeanticiposcar.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {
// One constant feeds both tipo_documento and the layout lookup, so the two cannot drift apart.
constexpr int kTipoAnticipo = 45;
}

Tfimprimeanticiposcar::Tfimprimeanticiposcar(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprimeanticiposcar");
  setWindowTitle("Imprimir Anticipo Proveedor");
  CImpanticipo = new kv::ClientDataSet("CImpanticipo", this);
  using namespace kv::ui;
  construir(this, columna({
                      etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el anticipo"),
                      fila({boton(botongrabar, "botongrabar", "F2: Imprimir"), boton(SBSalir, "SBSalir", "Esc:Salir"),
                            boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email")}),
                  }));
  // The button pointers are null until the construir statement above has run, so the wiring has to
  // follow it.
  kv::al_pulsar(botongrabar, [this] { botongrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(357, 176, 80, 80);
  tipo_documento = kTipoAnticipo;
  modulo_copias = "CARTERA";
}

// Text that is not a number turns into id 0 in toLongLong, and the queries then run with 0. The
// result is true even when no row is found; texto and numero then answer with an empty value.
bool Tfimprimeanticiposcar::FormCreate() {
  id_anticipo = fdmcar->id_anticipo;
  id_documento = id_anticipo.toLongLong();
  fdm->ConfigurarProviders(this);
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  documento_anulado =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT ANCL_ANULADO FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = ?", {id_documento}))
          .trimmed() == "S";
  CImpanticipo->set_conexion(&fdm->Ketrova);
  CImpanticipo->set_sql("SELECT * FROM IMPR_ANTICLIE(?)");
  CImpanticipo->set_parametros({id_documento});
  // The hand-over field can be emptied before the query opens because id_documento already holds
  // the number and is bound as the parameter.
  fdmcar->id_anticipo.clear();
  CImpanticipo->abrir();
  return true;
}

// Reads row 0 only, and the check for an empty dataset must come first because there is no row 0
// to read then.
QString Tfimprimeanticiposcar::texto(const char* columna) const {
  if (CImpanticipo->vacio()) return {};
  return kv::texto_valor(CImpanticipo->valor(0, columna)).trimmed();
}

std::optional<kv::Decimal> Tfimprimeanticiposcar::numero(const char* columna) const {
  if (CImpanticipo->vacio()) return std::nullopt;
  // Amounts print even when they are zero.
  return kv::decimal_de(CImpanticipo->valor(0, columna));
}

// Looks the name up in the text, amount and percentage maps in turn, then among the computed
// items, and leaves the rest to item_comun. A new plain column needs just a map entry: "TERC
// CIUDAD" finds "CIU" and prints that column.
ValorItem Tfimprimeanticiposcar::item(const QString& d) {
  const auto cadena = &ValorItem::texto_o_nada;
  const QDate fecha = CImpanticipo->vacio() ? QDate() : CImpanticipo->valor(0, "FECHA").toDate();
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},
      {"NUMERO", "NUMERO"},
      {"CONCEPTO", "CONCEPTO"},
      {"NIT", "NIT"},
      {"TERC NOMBRE", "NOMBRE"},
      {"TERC DIRECCION", "DIR"},
      {"TERC CIUDAD", "CIU"},
      {"TERC TELEFONO", "TEL"},
      {"TERC CONTACTO", "CONTACTO"},
      {"TERC FAX", "FAX"},
      {"CELULAR", "CEL"},
      {"EMAIL", "EMAIL"},
      {"COD CLIENTE", "CLIE_COD"},
      {"COD ZONA", "ZONA_COD"},
      {"COD COBRADOR", "COBR_COD"},
      {"NOM COBRADOR", "COBR_NOM"},
  };
  static const QHash<QString, const char*> dinero = {
      {"MONTO", "MONTO"},
      {"IVA MONTO", "IVAMONTO"},
      {"RETEFUENTE MONTO", "RTFTEMONTO"},
      {"RETEIVA MONTO", "RTIVAMONTO"},
      {"RETEICA MONTO", "RTICAMONTO"},
      {"RETENCION CREE MONTO", "RTCREEM"},
  };
  // Percentages are kept apart from the amounts because they go to ValorItem::numero without the
  // extra true argument.
  static const QHash<QString, const char*> numeros = {
      {"IVA PORC", "IVAPORC"},       {"RETEFUENTE PORC", "RTFTEPORC"},  {"RETEIVA PORC", "RTIVAPORC"},
      {"RETEICA PORC", "RTICAPORC"}, {"RETENCION CREE PORC", "RTCREE"},
  };
  if (auto t = textos.find(d); t != textos.end()) return cadena(texto(t.value()));
  if (auto m = dinero.find(d); m != dinero.end()) return ValorItem::numero(numero(m.value()), true);
  if (auto n = numeros.find(d); n != numeros.end()) return ValorItem::numero(numero(n.value()));
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("NUMERO") + "*");
  if (d == "FECHA") return fecha.isValid() ? ValorItem::texto(fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
  if (d == "FECHA LETRAS") return fecha.isValid() ? ValorItem::texto(fecha_letras(fecha)) : ValorItem::nada();
  return item_comun(d);
}

// A missing layout gives a message and closes the window, just as a finished run does.
void Tfimprimeanticiposcar::imprimir() {
  // The advance's own prefix only: no general layout.
  const std::optional<FormatoImpresion> formato = cargar_formato(fdm->Ketrova, kTipoAnticipo, texto("PREFIJO"));
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
  } else {
    Preparacion p;
    // No printer of its own: the default one, or the dialog's.
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.aplicar_horizontal = false;
    p.titulo = "Anticipo Cliente No. " + texto("PREFIJO") + texto("NUMERO");
    DatosImpresion d;
    d.encabezado = [this](const QString& dato) { return item(dato); };
    d.anulado = documento_anulado;
    d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    Variante v;
    v.locale = QLocale();
    v.numero = FormaNumero::VacioComoCero;
    v.imprimir_ceros = true;
    v.un_pase = true;
    v.pase_cierre = false;
    // Without a printer the window stays open, so the user can try again without handing the id
    // over a second time.
    if (imprimir_formato(*formato, v, std::move(d), p) == ResultadoImpresion::SinImpresora) return;
  }
  close();
}
