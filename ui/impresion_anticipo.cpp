/*
 * Prints one advance payment, from a customer or to a supplier, through a single window class
 * driven by a table of settings for each side. The id to print arrives in a shared string of the
 * data module. FormCreate takes it, reads the print settings and the cancelled mark, and opens the
 * dataset with the advance's data. When printing, the layout asks for each datum by name and
 * item() answers from the first row of that dataset, so FormCreate has to run before imprimir.
 */
#include "ui/impresion_anticipo.h"

#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/instalacion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

// The values are matched to the fields of LadoAnticipo by position, so two neighbouring strings or
// flags swapped would still compile. The id's address comes from a lambda because fdmcar is then
// read only when FormCreate calls it, not while this constant is being built at program start.
const LadoAnticipo kClienteImpresionAnticipo{45,
                                             [] { return &fdmcar->id_anticipo; },
                                             "ANTICIPOS_CLIENTE",
                                             "ANCL_ID",
                                             "ANCL_ANULADO",
                                             "IMPR_ANTICLIE",
                                             "",
                                             "CARTERA",
                                             "F2: Imprimir",
                                             "Esc:Salir",
                                             true,
                                             false,
                                             "Anticipo Cliente No. ",
                                             "",
                                             176,
                                             true};
// The names of table and columns go as they are into the query of FormCreate, which here becomes
// SELECT ANPR_ANULADO FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID = ?.
const LadoAnticipo kProveedorImpresionAnticipo{55,
                                               [] { return &fdmcxp->id_anticipo; },
                                               "ANTICIPOS_PROVEEDOR",
                                               "ANPR_ID",
                                               "ANPR_ANULADO",
                                               "IMPR_ANTIPROV",
                                               "CXPAGAR",
                                               "CXPAGAR",
                                               "F2:Imprimir",
                                               "Esc:Cancelar ",
                                               false,
                                               true,
                                               "Anticipo proveedor No. ",
                                               "Anticipo Proveedor No. ",
                                               140,
                                               false};

}  // namespace

// Builds the window and copies the side's document type and copies module into the base's fields.
// No data is read here: the dataset is created without a query, which FormCreate gives it.
ImpresionAnticipo::ImpresionAnticipo(QWidget* padre, const LadoAnticipo& lado) : VentanaImpresion(padre), lado_(lado) {
  setWindowTitle("Imprimir Anticipo Proveedor");
  CImpanticipo = new kv::ClientDataSet("CImpanticipo", this);
  using namespace kv::ui;
  construir(this, columna({
                      etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar el anticipo"),
                      fila({boton(botongrabar, "botongrabar", QString::fromUtf8(lado.boton_imprimir)),
                            boton(SBSalir, "SBSalir", QString::fromUtf8(lado.boton_salir)),
                            lado.con_correo ? boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email") : nada()}),
                  }));
  // The buttons are wired after construir, which is given the members they are held in.
  kv::al_pulsar(botongrabar, [this] { botongrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  // Qt reports the main Return key and the keypad's Enter as different keys, so both have to be
  // taken out.
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(357, lado.alto, 80, 80);
  tipo_documento = lado.tipo;
  modulo_copias = QString::fromUtf8(lado.modulo_copias);
}

// Loads everything the print needs. An id that is empty or not a number becomes 0 through
// toLongLong, and the queries then run with 0.
bool ImpresionAnticipo::FormCreate() {
  QString* entrega = lado_.entrega();
  id_anticipo = *entrega;
  id_documento = id_anticipo.toLongLong();
  fdm->ConfigurarProviders(this);
  // A side with an empty module name takes the module current in fdm, so the preview setting can
  // depend on where the window was opened from.
  const QString modulo = *lado_.modulo ? QString::fromUtf8(lado_.modulo) : fdm->modulo;
  previsualizar = configuracion_impresion(modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  // Only an "S" marks the advance as cancelled; any other text counts as valid. The trim lets a
  // value padded with spaces still match.
  documento_anulado =
      kv::texto_valor(
          kv::valor_unico(
              fdm->Ketrova,
              QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(lado_.columna_anulado, lado_.tabla, lado_.columna_id),
              {id_documento}))
          .trimmed() == "S";
  CImpanticipo->set_conexion(&fdm->Ketrova);
  // The rows come from a procedure selected like a table, with the id as its one argument.
  CImpanticipo->set_sql(QString("SELECT * FROM %1(?)").arg(lado_.filas));
  CImpanticipo->set_parametros({id_documento});
  // The id was copied above, so the shared string can be emptied, and a later opening doesn't pick
  // up this advance again. Doing it before abrir leaves it empty even if opening the rows fails.
  entrega->clear();
  CImpanticipo->abrir();
  return true;
}

// Reads the first row only and gives an empty string when there is none, so callers can join the
// result into titles without checking.
QString ImpresionAnticipo::texto(const char* columna) const {
  if (CImpanticipo->vacio()) return {};
  return kv::texto_valor(CImpanticipo->valor(0, columna)).trimmed();
}

// With no row the result is nullopt, which keeps "no data" apart from an amount of zero.
std::optional<kv::Decimal> ImpresionAnticipo::numero(const char* columna) const {
  if (CImpanticipo->vacio()) return std::nullopt;
  // Amounts print even when they are zero.
  return kv::decimal_de(CImpanticipo->valor(0, columna));
}

// Resolves a layout's datum name in steps: texts common to both sides, texts of this side,
// amounts, percentages, then the computed ones. The first match wins, and a name found nowhere
// goes to item_comun. For example, "COD ZONA" gives ZONA_COD for a customer, but for a supplier it
// falls through to item_comun.
ValorItem ImpresionAnticipo::item(const QString& d) {
  const auto cadena = &ValorItem::texto_o_nada;
  const QDate fecha = CImpanticipo->vacio() ? QDate() : CImpanticipo->valor(0, "FECHA").toDate();
  // The keys are the names layouts use and must match exactly; the values are columns of the
  // procedure's result. Being static, the tables are built once and shared by both sides, so they
  // can't hold anything that depends on lado_.
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},        {"NUMERO", "NUMERO"},      {"CONCEPTO", "CONCEPTO"}, {"NIT", "NIT"},
      {"TERC NOMBRE", "NOMBRE"},     {"TERC DIRECCION", "DIR"}, {"TERC CIUDAD", "CIU"},   {"TERC TELEFONO", "TEL"},
      {"TERC CONTACTO", "CONTACTO"}, {"TERC FAX", "FAX"},       {"CELULAR", "CEL"},       {"EMAIL", "EMAIL"},
  };
  static const QHash<QString, const char*> textos_cliente = {{"COD CLIENTE", "CLIE_COD"},
                                                             {"COD ZONA", "ZONA_COD"},
                                                             {"COD COBRADOR", "COBR_COD"},
                                                             {"NOM COBRADOR", "COBR_NOM"}};
  static const QHash<QString, const char*> textos_proveedor = {{"COD PROVEEDOR", "PROV_COD"},
                                                               {"CARTERA PROV", "PROV_CARTERA"},
                                                               {"COD INTERNO", "PROV_CODIGOINT"},
                                                               {"OBSERVACION", "OBS"}};
  static const QHash<QString, const char*> dinero = {
      {"MONTO", "MONTO"},
      {"IVA MONTO", "IVAMONTO"},
      {"RETEFUENTE MONTO", "RTFTEMONTO"},
      {"RETEIVA MONTO", "RTIVAMONTO"},
      {"RETEICA MONTO", "RTICAMONTO"},
      {"RETENCION CREE MONTO", "RTCREEM"},
  };
  static const QHash<QString, const char*> numeros = {
      {"IVA PORC", "IVAPORC"},       {"RETEFUENTE PORC", "RTFTEPORC"},  {"RETEIVA PORC", "RTIVAPORC"},
      {"RETEICA PORC", "RTICAPORC"}, {"RETENCION CREE PORC", "RTCREE"},
  };
  if (auto t = textos.find(d); t != textos.end()) return cadena(texto(t.value()));
  const auto& propios = lado_.cliente ? textos_cliente : textos_proveedor;
  if (auto t = propios.find(d); t != propios.end()) return cadena(texto(t.value()));
  if (auto m = dinero.find(d); m != dinero.end()) return ValorItem::numero(numero(m.value()), true);
  if (auto n = numeros.find(d); n != numeros.end()) return ValorItem::numero(numero(n.value()));
  // The number goes between asterisks, so 123 gives "*123*".
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("NUMERO") + "*");
  if (d == "FECHA") return fecha.isValid() ? ValorItem::texto(fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
  if (lado_.cliente && d == "FECHA LETRAS")
    return fecha.isValid() ? ValorItem::texto(fecha_letras(fecha)) : ValorItem::nada();
  return item_comun(d);
}

// Gathers what the print pass needs and hands it over; the layout is looked up by document type
// and the advance's prefix.
void ImpresionAnticipo::imprimir() {
  // The advance's own prefix only: no general layout.
  DatosImpresion d;
  // The function captures this window and reads its dataset when called, so both must stay alive
  // while the pass uses it.
  d.encabezado = [this](const QString& dato) { return item(dato); };
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  // Set only when the side has a page title. With prefix "A" and number "15" the supplier's gives
  // "Anticipo Proveedor No. A15".
  if (*lado_.titulo_paginas)
    d.titulo_paginas = QString::fromUtf8(lado_.titulo_paginas) + texto("PREFIJO") + texto("NUMERO");
  Variante v;
  v.numero = FormaNumero::VacioComoCero;
  v.imprimir_ceros = true;
  // The customer's has no printer of its own: the default one, or the dialog's.
  imprimir_un_pase(cargar_formato(fdm->Ketrova, lado_.tipo, texto("PREFIJO")),
                   QString::fromUtf8(lado_.titulo) + texto("PREFIJO") + texto("NUMERO"), std::move(d), v,
                   lado_.con_impresora ? ImpresoraPase::DelFormato : ImpresoraPase::Predeterminada);
}

// This class and the supplier's differ only in the settings they pass and their object name, so a
// change in ImpresionAnticipo reaches both.
Tfimprimeanticiposcar::Tfimprimeanticiposcar(QWidget* padre) : ImpresionAnticipo(padre, kClienteImpresionAnticipo) {
  setObjectName("fimprimeanticiposcar");
}

Tfimpranticipoprv::Tfimpranticipoprv(QWidget* padre) : ImpresionAnticipo(padre, kProveedorImpresionAnticipo) {
  setObjectName("fimpranticipoprv");
}
