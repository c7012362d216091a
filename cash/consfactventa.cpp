#include "cash/consfactventa.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>
#include <optional>

#include "cash/revision_contable.h"
#include "data/contabilizacion.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

const QString kAccesoNegado = "Acceso no permitido. comuníquese con el administrador del sistema.";

QString monto(const Decimal& d) { return d.toGrouped(2); }

Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : kv::decimal_de(v); }

QString tipo_fe(int codigo) {
  switch (codigo) {
    case 10:
      return "Estándar";
    case 9:
      return "AIU";
    case 11:
      return "Mandato";
    case 12:
      return "Transporte";
    case 15:
      return "Compra divisas";
    case 16:
      return "Venta divisas";
    case 2:
      return "Sector Salud";
    default:
      return {};
  }
}

// A CARTERA/SALDOS date setting: empty means the company has no such date; anything else must be a date.
std::optional<QDate> fecha_configurada(const QString& clave, bool& valida) {
  const QString t = fdm->configuracion("CARTERA", "SALDOS", clave).trimmed();
  valida = true;
  if (t.isEmpty()) return std::nullopt;
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy/MM/dd", "yyyy-MM-dd", "dd-MM-yyyy"}) {
    const QDate d = QDate::fromString(t, f);
    if (d.isValid()) return d;
  }
  valida = false;
  return std::nullopt;
}

// The line columns and the settings that show them; a column not named here is always shown.
struct ColumnaConfigurada {
  const char* modulo;
  const char* categoria;
  const char* clave;
  QStringList columnas;
};

const std::vector<ColumnaConfigurada>& columnas_configuradas() {
  static const std::vector<ColumnaConfigurada> c = {
      {"FACTURACION", "FACTURAS", "MOSTRAR PRECIO DE REFERENCIA EN FACTURAS", {"FADE_PRECIOREF"}},
      {"FACTURACION", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
      {"FACTURACION", "DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM", {"FADE_CAJAS"}},
      {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS", {"FADE_FACTOR"}},
      {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"FADE_LOTE", "VLOTE"}},
      {"FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", {"FADE_DTOPORC"}},
      {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", {"FADE_IMPUPP"}},
      {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", {"FADE_IMPBA"}},
      {"FACTURACION", "DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES", {"FADE_DESC"}},
  };
  return c;
}

// A line's value before taxes, as the invoice print computes it.
const char* kSubtotalLinea =
    "CAST(D.FADE_CANT * (D.FADE_PRUNIT - COALESCE(D.FADE_DTOMONTO, 0)) - COALESCE(D.FADE_DTOM1, 0) "
    "- COALESCE(D.FADE_DTOM2, 0) - COALESCE(D.FADE_DTOM3, 0) AS NUMERIC(18,4))";

}  // namespace

Tfconsfactventa::Tfconsfactventa(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsfactventa");
  setWindowTitle("Consulta de factura de venta");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CFactura = nuevo_ds("CFactura",
                      "SELECT F.*, V.VEND_NOMBRE, P.PTVT_NOM, FP.FOPA_NOM FROM FACTURAS F "
                      "LEFT JOIN VENDEDORES V ON V.VEND_COD = F.VEND_COD "
                      "LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = F.PTVT_ID "
                      "LEFT JOIN FORMAS_PAGO FP ON FP.FOPA_ID = F.FACT_FORMAP WHERE F.FACT_ID = ?");
  const QString sub = kSubtotalLinea;
  // A ".t" reference marks a text line: it shows neither VAT nor total.
  CDetalle = nuevo_ds(
      "CDetalle",
      "SELECT D.FADE_ITEM, D.ARTI_COD, D.FADE_CODBAR, COALESCE(D.FADE_DESC, A.ARTI_DES) AS FADE_DESC, D.BODE_COD, "
      "B.BODE_NOM AS NOMBODEGA, D.FADE_CANT, D.FADE_UNIDAD, D.FADE_CAJAS, D.FADE_FACTOR, D.FADE_LOTE, "
      "(SELECT FIRST 1 L.LOTE_VENCE FROM LOTES L WHERE L.ARTI_COD = D.ARTI_COD AND L.BODE_COD = D.BODE_COD "
      "AND L.LOTE_NRO = D.FADE_LOTE ORDER BY L.LOTE_ID) AS VLOTE, "
      "D.FADE_PRECIOREF, D.FADE_PRUNIT, D.FADE_DTOPORC, D.FADE_DTOMONTO, "
      "CAST(IIF(D.FADE_CANT <> 0, D.FADE_PRUNIT - COALESCE(D.FADE_DTOMONTO, 0) - (COALESCE(D.FADE_DTOM1, 0) + "
      "COALESCE(D.FADE_DTOM2, 0) + COALESCE(D.FADE_DTOM3, 0)) / D.FADE_CANT, NULL) AS NUMERIC(18,2)) AS PRNETO, "
      "CAST(IIF(COALESCE(D.FADE_IVAPORC, 0) <> 0, " +
          sub +
          " * CAST(COALESCE(D.FADE_PORCBASE, 100) / 100 AS NUMERIC(9,6)), 0) AS NUMERIC(18,2)) AS FADE_BASE, "
          "D.FADE_PORCBASE, D.FADE_IVAPORC, "
          "IIF(D.FADE_REFERENCIA = '.t', 0, COALESCE(D.FADE_IVAMONTO, 0)) AS FADE_IVAMONTO, D.FADE_CONSUMO, "
          "D.FADE_IMPUPP, D.FADE_IMPUPM, D.FADE_IMPBA, D.FADE_INALCM, "
          "CAST(IIF(D.FADE_REFERENCIA = '.t', 0, " +
          sub +
          " + COALESCE(D.FADE_IVAMONTO, 0) + COALESCE(D.FADE_CONSUMO, 0) + COALESCE(D.FADE_IMPBA, 0) "
          "+ COALESCE(D.FADE_INALCM, 0) + COALESCE(D.FADE_IMPUPM, 0)) AS NUMERIC(18,2)) AS FADE_TOTAL, "
          "D.FADE_DTO1, D.FADE_DTO2, D.FADE_DTO3, D.FADE_DTOM1, D.FADE_DTOM2, D.FADE_DTOM3, D.FADE_REFERENCIA, "
          "D.FADE_OBS FROM FACTURAS_DETALLE D LEFT JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD "
          "LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD WHERE D.FACT_ID = ? ORDER BY D.FADE_ITEM");
  CDetalle->agregar_calculado("FADE_COSTO", qMetaTypeId<Decimal>(), "Costo unit.");
  CDetalle->agregar_calculado("FADE_UTILIDAD", qMetaTypeId<Decimal>(), "Utilidad");
  CDetalle->agregar_calculado("FADE_PESO", QMetaType::Double, "Peso");
  CDetalle->agregar_calculado("FADE_VOLUMEN", QMetaType::Double, "Volumen");
  CDetalle->al_calcular = [this](kv::ClientDataSet& d) { calcular_linea(d); };
  CBases = nuevo_ds("CBases", "SELECT * FROM BASES_DOCUMENTO(31, ?)");

  DBGrid1 = new kv::Grilla(CDetalle, "Factura de venta", "factura", this);
  DBGrid1->titulos = {{"FADE_CODBAR", "Artículo"},
                      {"FADE_DESC", "Descripción"},
                      {"BODE_COD", "Bod."},
                      {"FADE_CANT", "Cantidad"},
                      {"FADE_UNIDAD", "Unidad"},
                      {"FADE_CAJAS", "Cajas"},
                      {"FADE_FACTOR", "Factor"},
                      {"FADE_LOTE", "Lote"},
                      {"VLOTE", "Vence"},
                      {"FADE_PRECIOREF", "Pr.Referencia"},
                      {"FADE_PRUNIT", "Pr.Unitario"},
                      {"FADE_DTOPORC", "Dto%"},
                      {"PRNETO", "Pr. Neto"},
                      {"FADE_BASE", "Vr.Facturado"},
                      {"FADE_PORCBASE", "%Pago"},
                      {"FADE_IVAPORC", "%IVA"},
                      {"FADE_IVAMONTO", "I.V.A."},
                      {"FADE_CONSUMO", "Consumo"},
                      {"FADE_IMPUPP", "Imp.UP%"},
                      {"FADE_IMPUPM", "Imp.UltraP."},
                      {"FADE_IMPBA", "Imp.Beb.Az."},
                      {"FADE_TOTAL", "Total"},
                      {"FADE_DTO1", "Dto1"},
                      {"FADE_DTO2", "Dto2"},
                      {"FADE_DTO3", "Dto3"}};
  DBGridUtilidad = new kv::Grilla(CDetalle, "Utilidad por documento", "utilidad", this);
  DBGridUtilidad->titulos = {{"FADE_CODBAR", "Artículo"}, {"FADE_CANT", "Cantidad"},     {"FADE_UNIDAD", "Unidad"},
                             {"PRNETO", "Pr. Neto"},      {"FADE_COSTO", "Costo unit."}, {"FADE_UTILIDAD", "Utilidad"}};
  DBGridBases = new kv::Grilla(CBases, "Bases de IVA", "bases", this);

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  auto total = [&](QLineEdit*& e, const char* nombre) { return campo(e, nombre, rm); };
  construir(
      this,
      columna({
          rejilla({
              {etiqueta("Factura:"), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha", ro),
               etiqueta("Vence:"), campo(EVence, "EVence", ro)},
              {etiqueta("Cliente:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
               etiqueta("Sucursal:"), campo(ESucursal, "ESucursal", ro)},
              {etiqueta("Vendedor:"), campo(EVendedor, "EVendedor", ro), etiqueta("Punto de venta:"),
               campo(EPuntoVenta, "EPuntoVenta", ro), etiqueta("Forma pago:"), campo(EFormaPago, "EFormaPago", ro)},
              {etiqueta(LCotizacion, "LCotizacion", "Cotización:"), campo(ECotizacion, "ECotizacion", ro),
               etiqueta(LPedido, "LPedido", "Pedido:"), campo(EPedido, "EPedido", ro),
               etiqueta(LRemision, "LRemision", "Remisión:"), campo(ERemision, "ERemision", ro)},
              {casilla(CIvaInc, "CIvaInc", "Imptos incluídos"), casilla(CContado, "CContado", "F.E. Contado"),
               etiqueta("Tipo:"), campo(ETipoFE, "ETipoFE", ro), etiqueta(LOrdenCli, "LOrdenCli", "Orden compra:"),
               campo(EOrdenCli, "EOrdenCli", ro)},
              {etiqueta(LMoneda, "LMoneda", "Moneda:"), campo(EMoneda, "EMoneda", ro), etiqueta("Tasa cambio:"),
               campo(ETasa, "ETasa", rm), etiqueta("CUFE:"), campo(ECufe, "ECufe", ro)},
          }),
          panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
          control(DBGrid1, "DBGrid1").estirar(1),
          grupo(
              PLinea, "PLinea", "Detalle del renglón",
              rejilla({{etiqueta("Bodega:"), campo(EBodegaLinea, "EBodegaLinea", ro), etiqueta("Referencia:"),
                        campo(EReferencia, "EReferencia", ro), etiqueta("Lote:"), campo(ELoteLinea, "ELoteLinea", ro)},
                       {etiqueta("Observaciones:"),
                        nuevo<QPlainTextEdit>(EObsLinea, "EObsLinea",
                                              [](QPlainTextEdit* e) {
                                                e->setReadOnly(true);
                                                e->setMaximumHeight(40);
                                              }),
                        nada(), nada(), nada(), boton(SBContinuaLinea, "SBContinuaLinea", "F5:Continuar")}})),
          grupo(PPesoVolumen, "PPesoVolumen", "Peso y Volumen",
                fila({etiqueta("Peso Total:"), campo(EPesoTotal, "EPesoTotal", rm), etiqueta("Kg"),
                      etiqueta("Volumen:"), campo(EVolumen, "EVolumen", rm), etiqueta("dm3"), estirar(),
                      boton(SBContinuaPeso, "SBContinuaPeso", "F5:Continua")})),
          grupo(PUtilidad, "PUtilidad", "Utilidad por documento",
                columna({control(DBGridUtilidad, "DBGridUtilidad").estirar(1),
                         fila({estirar(), boton(SBContinuaUtilidad, "SBContinuaUtilidad", "F5:Continua")})}))
              .estirar(1),
          grupo(PBases, "PBases", "Bases de IVA",
                columna({control(DBGridBases, "DBGridBases"),
                         fila({estirar(), boton(SBContinuaBases, "SBContinuaBases", "F2:Continua")})})),
          fila({etiqueta("Observaciones:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                  [](QPlainTextEdit* e) {
                                                                    e->setReadOnly(true);
                                                                    e->setMaximumHeight(40);
                                                                    e->setFocusPolicy(Qt::NoFocus);
                                                                  })
                                                .estirar(1)}),
          rejilla({
              {etiqueta(LSubtotal, "LSubtotal", "Suma Mercancía:"), total(Subtotal, "Subtotal"), etiqueta("Descuento:"),
               total(EDescuento, "EDescuento"), etiqueta("Ret. Fuente:"), total(ERtfte, "ERtfte")},
              {etiqueta(LIngTercero, "LIngTercero", "Ingreso terceros:"), total(IngTercero, "IngTercero"),
               etiqueta("I. V. A."), fila({total(EIva, "EIva"), boton(SBBases, "SBBases", "...", {.sin_foco = true})}),
               etiqueta("Ret. I.V.A.:"), total(ERtiva, "ERtiva")},
              {etiqueta(LInalc, "LInalc", "I. Nal al consumo:"), total(EInalc, "EInalc"),
               etiqueta(LImpUP, "LImpUP", "Imp. Ultraprocesados:"), total(EImpUP, "EImpUP"), etiqueta("Ret. ICA:"),
               total(ERtica, "ERtica")},
              {etiqueta(LImpBA, "LImpBA", "Imp. Beb. azucaradas:"), total(EImpBA, "EImpBA"), etiqueta("T O T A L :"),
               total(ETotal, "ETotal"), etiqueta("AutoRenta:"), total(ERcree, "ERcree")},
              {etiqueta(LAnticipo, "LAnticipo", "Anticipo:"), total(EAnticipo, "EAnticipo"),
               etiqueta(LGarantia, "LGarantia", "Ret. Garantia:"), total(EGarantia, "EGarantia"), etiqueta("Recibido:"),
               total(ERecibido, "ERecibido")},
              {nada(), nada(), etiqueta("Neto a pagar:"), total(Neto, "Neto"), etiqueta("Cambio:"),
               total(Cambio, "Cambio")},
          }),
          etiqueta(LAuditoria, "LAuditoria", "Ult.modificación:"),
          panel(
              Panel1, "Panel1",
              fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"), boton(SBCruces, "SBCruces", "F7:Cruces"),
                    boton(SBRotulos, "SBRotulos", "F8: Rótulos"),
                    boton(SBContabilidad, "SBContabilidad", "F11:Contabilidad"), boton(SBNotas, "SBNotas", "F12:Notas"),
                    boton(SBEditarCliente, "SBEditarCliente", "Editar cliente"), estirar(),
                    boton(SBSalir, "SBSalir", "Esc:Salir")})),
      }));
  CIvaInc->setEnabled(false);
  CContado->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(anulado), static_cast<QWidget*>(PLinea), static_cast<QWidget*>(PPesoVolumen),
                     static_cast<QWidget*>(PUtilidad), static_cast<QWidget*>(PBases)})
    w->hide();

  teclas->agregar(Qt::Key_F2, [this] {
    if (PBases->isVisible())
      PBases->hide();
    else
      SBImprimirClick();
  });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_F7, [this] { SBCrucesClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBRotulosClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBContabilidadClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBNotasClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { Esc(); });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (CDetalle->vacio()) return;
    fdm->codigo_articulo_adic = CDetalle->texto("ARTI_COD").trimmed();
    if (!abrir_hija("Tfdatosadicart")) fdm->codigo_articulo_adic.clear();
  });
  teclas->agregar(Qt::Key_F8, Qt::ShiftModifier, [this] { peso_y_volumen(); });
  teclas->agregar(Qt::Key_F11, Qt::ShiftModifier, [this] { utilidad(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBCruces, [this] { SBCrucesClick(); });
  kv::al_pulsar(SBRotulos, [this] { SBRotulosClick(); });
  kv::al_pulsar(SBContabilidad, [this] { SBContabilidadClick(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SBEditarCliente, [this] { SBEditarClienteClick(); });
  kv::al_pulsar(SBBases, [this] { SBBasesClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBContinuaPeso, [this] { PPesoVolumen->hide(); });
  kv::al_pulsar(SBContinuaUtilidad, [this] { PUtilidad->hide(); });
  kv::al_pulsar(SBContinuaBases, [this] { PBases->hide(); });
  kv::al_pulsar(SBContinuaLinea, [this] { PLinea->hide(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { F5(); }); });
}

bool Tfconsfactventa::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  const QString id = fdmfact->id_factura;
  fdmfact->id_factura.clear();
  if (!fdm->valide_acceso("FACTURACION", 21)) {
    kv::mostrar(kAccesoNegado);
    return false;
  }
  bool ok = false;
  id_ = id.trimmed().toLongLong(&ok);
  if (ok) {
    CFactura->set_parametros({id_});
    CFactura->abrir();
  }
  if (!ok || CFactura->vacio()) {
    kv::mostrar("No se encontró la factura a consultar");
    return false;
  }
  fecha_ = CFactura->valor("FACT_FECHA").toDate();
  if (!aplicar_configuracion()) return false;
  acceso_ = true;
  CDetalle->set_parametros({id_});
  CDetalle->abrir();
  // Money in pesos and cents, whatever scale the column is stored with.
  for (const char* c :
       {"FADE_PRECIOREF", "FADE_PRUNIT", "FADE_DTOMONTO", "FADE_IVAMONTO", "FADE_CONSUMO", "FADE_IMPUPM", "FADE_IMPBA",
        "FADE_INALCM", "FADE_DTOM1", "FADE_DTOM2", "FADE_DTOM3", "FADE_COSTO", "FADE_UTILIDAD"})
    CDetalle->campo(c).decimales = 2;
  columnas_por_configuracion();
  if (!calcular_totales()) return false;
  mostrar_factura();
  return true;
}

bool Tfconsfactventa::aplicar_configuracion() {
  auto si = [](const char* m, const char* c, const char* k) { return fdm->configuracion(m, c, k) == "SI"; };
  inalc_ = si("FACTURACION", "ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO");
  LInalc->setVisible(inalc_);
  EInalc->setVisible(inalc_);
  grupo_terceros_ =
      fdm->configuracion("FACTURACION", "FACTURAS", "GRUPO DE MERCANCIA PARA INGRESOS DE TERCEROS").trimmed();
  LSubtotal->setText(grupo_terceros_.isEmpty() ? "Suma Mercancía:" : "Ingresos propios:");
  LIngTercero->setVisible(!grupo_terceros_.isEmpty());
  IngTercero->setVisible(!grupo_terceros_.isEmpty());
  const bool anticipo = si("FACTURACION", "FACTURAS", "CRUZAR ANTICIPOS DE CLIENTES EN LA LIQUIDACION DE LA FACTURA");
  LAnticipo->setVisible(anticipo);
  EAnticipo->setVisible(anticipo);
  const bool garantia = si("FACTURACION", "FACTURAS", "DESCONTAR GARANTIA DE LA LIQUIDACION DE LA FACTURA");
  LGarantia->setVisible(garantia);
  EGarantia->setVisible(garantia);
  const bool up = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS");
  LImpUP->setVisible(up);
  EImpUP->setVisible(up);
  const bool ba = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS");
  LImpBA->setVisible(ba);
  EImpBA->setVisible(ba);
  const bool orden = si("FACTURACION", "FACTURAS", "PREGUNTAR ORDEN DEL CLIENTE EN FACTURA");
  LOrdenCli->setVisible(orden);
  EOrdenCli->setVisible(orden);
  const bool moneda = si("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA");
  LMoneda->setVisible(moneda);
  EMoneda->setVisible(moneda);
  return true;
}

void Tfconsfactventa::columnas_por_configuracion() {
  QSet<QString> ocultos = {"FADE_ITEM",  "ARTI_COD",      "NOMBODEGA",  "FADE_DTOMONTO",   "FADE_INALCM",
                           "FADE_DTOM1", "FADE_DTOM2",    "FADE_DTOM3", "FADE_REFERENCIA", "FADE_OBS",
                           "FADE_COSTO", "FADE_UTILIDAD", "FADE_PESO",  "FADE_VOLUMEN"};
  for (const auto& c : columnas_configuradas())
    if (fdm->configuracion(c.modulo, c.categoria, c.clave) != "SI")
      for (const QString& col : c.columnas) ocultos.insert(col);
  // "Imp.UltraP." goes with "Consumo".
  if (fdm->configuracion("FACTURACION", "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS") == "SI")
    ocultos += {"FADE_CONSUMO", "FADE_IMPUPM"};
  if (fdm->configuracion("FACTURACION", "FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES") != "SI") {
    ocultos += {"FADE_DTO2", "FADE_DTO3"};
    const QString max1 =
        fdm->configuracion("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO").trimmed();
    if (max1.isEmpty() || max1.toDouble() == 0) ocultos.insert("FADE_DTO1");
  }
  // The prefix that asks base and percentage shows what was billed instead of price and discount.
  const QString pref_base =
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "PREFIJO DE FACTURA QUE PREGUNTA BASE Y PORCENTAJE PARA EL CALCULO DEL TOTAL POR ITEM");
  if (CFactura->texto("PREF_PRE").trimmed() != pref_base.trimmed() || pref_base.trimmed().isEmpty()) {
    ocultos.remove("FADE_PRUNIT");
    ocultos.remove("PRNETO");
    ocultos += {"FADE_BASE", "FADE_PORCBASE"};
  } else {
    ocultos += {"FADE_PRUNIT", "FADE_DTOPORC", "PRNETO"};
  }
  DBGrid1->ocultos = ocultos;
  DBGrid1->aplicar_columnas();
  QSet<QString> otros;
  for (const QString& n : CDetalle->nombres_campos())
    if (!DBGridUtilidad->titulos.contains(n)) otros.insert(n);
  DBGridUtilidad->ocultos = otros;
  DBGridUtilidad->aplicar_columnas();
  const QString pref = CFactura->texto("PREF_PRE").trimmed(), numero = CFactura->texto("FACT_NUMERO").trimmed();
  DBGrid1->nombre_archivo = "factura" + pref + numero;
}

void Tfconsfactventa::calcular_linea(kv::ClientDataSet& d) {
  const Decimal cant = dec(d.valor("FADE_CANT")), neto = dec(d.valor("PRNETO"));
  const QString articulo = d.texto("ARTI_COD").trimmed(), unidad = d.texto("FADE_UNIDAD").trimmed();
  fdmArt->utilidad_doc(articulo, unidad, fecha_, cant, neto, {&d, "FADE_COSTO"}, {&d, "FADE_UTILIDAD"},
                       CFactura->texto("FACT_IVAINC").trimmed());
  fdmArt->peso_y_volumen(articulo, unidad, cant, {&d, "FADE_PESO"}, {&d, "FADE_VOLUMEN"});
}

bool Tfconsfactventa::calcular_totales() {
  const auto& f = *CFactura;
  Decimal base = CDetalle->suma("FADE_TOTAL") - CDetalle->suma("FADE_IVAMONTO") - dec(f.valor("FACT_IMPBA")) -
                 dec(f.valor("FACT_IMPUP"));
  Decimal inalc;
  if (inalc_) {
    inalc = CDetalle->suma("FADE_INALCM");
    base -= inalc;
  }
  EInalc->setText(monto(inalc));
  Decimal terceros;
  if (!grupo_terceros_.isEmpty()) {
    terceros = dec(kv::valor_unico(fdm->Ketrova,
                                   "SELECT CAST(SUM(D.FADE_TOTAL_CALC) AS NUMERIC(18,2)) FROM (SELECT " +
                                       QString(kSubtotalLinea) +
                                       " + COALESCE(D.FADE_IVAMONTO, 0) + COALESCE(D.FADE_CONSUMO, 0) + "
                                       "COALESCE(D.FADE_IMPBA, 0) + COALESCE(D.FADE_INALCM, 0) + "
                                       "COALESCE(D.FADE_IMPUPM, 0) AS FADE_TOTAL_CALC FROM FACTURAS_DETALLE D "
                                       "JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = ? AND "
                                       "A.GRUP_COD = ? AND COALESCE(D.FADE_REFERENCIA, '') <> '.t') D",
                                   {id_, grupo_terceros_}));
  }
  IngTercero->setText(monto(terceros));
  Subtotal->setText(monto(CDetalle->vacio() ? base : base - terceros));

  Decimal neto = dec(f.valor("FACT_TOTAL")) - dec(f.valor("FACT_RTIVAMONTO")) - dec(f.valor("FACT_ANTICIPO")) -
                 dec(f.valor("FACT_GARANTIA"));
  struct Deduccion {
    const char* clave;
    const char* campo;
  };
  const Deduccion deducciones[] = {
      {"FECHA AUTORETENEDOR DE RETENCION CREE", "FACT_RTCREEM"},
      {"FECHA AUTORETENEDOR DE ICA", "FACT_RTICAMONTO"},
      {"FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS", "FACT_RTFTEMONTO"},
  };
  bool simplificado = false;
  for (const Deduccion& x : deducciones) {
    bool valida = true;
    const auto fecha = fecha_configurada(x.clave, valida);
    if (!valida) {
      kv::mostrar("La configuración \"" + QString(x.clave) +
                  "\" (CARTERA/SALDOS) no es una fecha válida. Corríjala para consultar la factura.");
      return false;
    }
    if (!fecha || !(fecha_ < *fecha)) continue;
    if (std::strcmp(x.campo, "FACT_RTFTEMONTO") == 0) {
      simplificado =
          kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_SIMPLIFICA FROM TERCEROS WHERE TERC_NIT = ?",
                                          {f.texto("TERC_NIT").trimmed()}))
              .trimmed() == "S";
      if (simplificado) continue;
    }
    neto -= dec(f.valor(x.campo));
  }
  Neto->setText(monto(neto));
  Cambio->setText(monto(neto - dec(f.valor("FACT_RECIBIDO"))));
  return true;
}

void Tfconsfactventa::mostrar_factura() {
  const auto& f = *CFactura;
  auto fecha = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy/MM/dd"); };
  const QString pref = f.texto("PREF_PRE").trimmed(), numero = f.texto("FACT_NUMERO").trimmed();
  ENumero->setText(pref + " " + numero);
  EFecha->setText(fecha(f.valor("FACT_FECHA")));
  EVence->setText(fecha(f.valor("FACT_VENCE")));
  ENit->setText(f.texto("TERC_NIT").trimmed());
  ENombre->setText(f.texto("FACT_NOMCLIENTE").trimmed());
  ESucursal->setText(f.texto("FACT_SUCURSAL").trimmed());
  EVendedor->setText(f.texto("VEND_NOMBRE").trimmed());
  EPuntoVenta->setText(f.texto("PTVT_NOM").trimmed());
  ECotizacion->setText(f.texto("FACT_COTIZACI").trimmed());
  EPedido->setText(f.texto("FACT_PEDIDO").trimmed());
  ERemision->setText(f.texto("FACT_REMISION").trimmed());
  CIvaInc->setChecked(f.texto("FACT_IVAINC").trimmed() == "S");
  CContado->setChecked(f.texto("FACT_CONTADO").trimmed() == "S");
  ETipoFE->setText(tipo_fe(f.valor("FACT_TIPOFE").toInt()));
  EFormaPago->setText(f.texto("FOPA_NOM").trimmed());
  EOrdenCli->setText(f.texto("FACT_ORDENCLI").trimmed());
  EMoneda->setText(f.texto("FACT_MONEDA").trimmed());
  const QVariant trm = f.valor("FACT_TRM");
  ETasa->setText(monto(trm.isNull() ? Decimal(1) : Decimal::fromDouble(trm.toDouble())));
  ECufe->setText(f.texto("FACT_CUFE").trimmed());
  EObs->setPlainText(f.texto("FACT_OBS"));

  EDescuento->setText(monto(dec(f.valor("FACT_DTOMONTO"))));
  EIva->setText(monto(dec(f.valor("FACT_IVAMONTO"))));
  EImpUP->setText(monto(dec(f.valor("FACT_IMPUP"))));
  EImpBA->setText(monto(dec(f.valor("FACT_IMPBA"))));
  ETotal->setText(monto(dec(f.valor("FACT_TOTAL"))));
  ERtfte->setText(monto(dec(f.valor("FACT_RTFTEMONTO"))));
  ERtiva->setText(monto(dec(f.valor("FACT_RTIVAMONTO"))));
  ERtica->setText(monto(dec(f.valor("FACT_RTICAMONTO"))));
  ERcree->setText(monto(dec(f.valor("FACT_RTCREEM"))));
  EAnticipo->setText(monto(dec(f.valor("FACT_ANTICIPO"))));
  EGarantia->setText(monto(dec(f.valor("FACT_GARANTIA"))));
  ERecibido->setText(monto(dec(f.valor("FACT_RECIBIDO"))));

  // The references show when the invoice carries any (the numbering does not say which it asks for).
  for (QWidget* w :
       {static_cast<QWidget*>(LCotizacion), static_cast<QWidget*>(ECotizacion), static_cast<QWidget*>(LPedido),
        static_cast<QWidget*>(EPedido), static_cast<QWidget*>(LRemision), static_cast<QWidget*>(ERemision)})
    w->setVisible(!ECotizacion->text().isEmpty() || !EPedido->text().isEmpty() || !ERemision->text().isEmpty());

  const auto audit = kv::filas(fdm->Ketrova,
                               "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA "
                               "WHERE TIDO_COD = 31 AND AUDI_OPER = 'I' AND AUDI_IDDOC = ? "
                               "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                               {id_});
  QString linea = "ID:" + QString::number(id_);
  if (!audit.empty())
    linea += " Registro: " + audit[0][0].toDate().toString("yyyy/MM/dd") + "-" +
             audit[0][1].toTime().toString("HH:mm:ss").left(8) + "-" + kv::texto_valor(audit[0][2]).trimmed();
  LAuditoria->setText(linea);

  if (f.texto("FACT_ANULADO").trimmed() == "S") {
    LAnulado->setText("ANULADA: " + fdm->razon_anulacion(31, id_));
    anulado->show();
  }
}

void Tfconsfactventa::FormActivate() { DBGrid1->setFocus(); }

void Tfconsfactventa::F5() {
  if (PPesoVolumen->isVisible()) {
    PPesoVolumen->hide();
  } else if (PUtilidad->isVisible()) {
    PUtilidad->hide();
  } else if (PLinea->isVisible()) {
    PLinea->hide();
  } else if (!CDetalle->vacio()) {
    EBodegaLinea->setText(CDetalle->texto("BODE_COD").trimmed() + " " + CDetalle->texto("NOMBODEGA").trimmed());
    EReferencia->setText(CDetalle->texto("FADE_REFERENCIA").trimmed());
    ELoteLinea->setText(CDetalle->texto("FADE_LOTE").trimmed());
    EObsLinea->setPlainText(CDetalle->texto("FADE_OBS"));
    PLinea->show();
    return;
  }
  DBGrid1->setFocus();
}

void Tfconsfactventa::Esc() {
  if (PPesoVolumen->isVisible() || PUtilidad->isVisible() || PBases->isVisible() || PLinea->isVisible()) {
    for (QWidget* p : {static_cast<QWidget*>(PPesoVolumen), static_cast<QWidget*>(PUtilidad),
                       static_cast<QWidget*>(PBases), static_cast<QWidget*>(PLinea)})
      p->hide();
    DBGrid1->setFocus();
    return;
  }
  cerrar();
}

void Tfconsfactventa::peso_y_volumen() {
  double peso = 0, volumen = 0;
  for (int i = 0; i < CDetalle->registros(); ++i) {
    peso += CDetalle->valor(i, "FADE_PESO").toDouble();
    volumen += CDetalle->valor(i, "FADE_VOLUMEN").toDouble();
  }
  EPesoTotal->setText(QLocale::c().toString(peso, 'f', 3));
  EVolumen->setText(QLocale::c().toString(volumen, 'f', 3));
  PPesoVolumen->show();
  SBContinuaPeso->setFocus();
}

void Tfconsfactventa::utilidad() {
  PUtilidad->show();
  DBGridUtilidad->setFocus();
}

void Tfconsfactventa::SBBasesClick() {
  CBases->set_parametros({id_});
  CBases->abrir();
  PBases->show();
  DBGridBases->setFocus();
}

void Tfconsfactventa::SBImprimirClick() {
  if (!fdm->valide_acceso("FACTURACION", 23)) {
    kv::mostrar(kAccesoNegado);
    return;
  }
  fdmfact->id_factura_impr = QString::number(id_);
  fdmfact->impresion_automatica = false;
  QWidget* w = kv::crear_ventana("Tfimprfactura", this);
  if (!w) {
    fdmfact->id_factura_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsfactventa::SBContabilidadClick() {
  const QVariant contado =
      kv::valor_unico(fdm->Ketrova,
                      "SELECT FIRST 1 AUTO_CONTADO FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = ? "
                      "ORDER BY AUTO_ID DESC",
                      {CFactura->texto("PREF_PRE").trimmed()});
  if (kv::texto_valor(contado).trimmed() == "S" &&
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO") != "SI") {
    kv::mostrar(
        "la autorización de numeración está marcada como de contado, normalmente se contabiliza mediante el cierre "
        "Zeta");
    return;
  }
  const QVariant comprobante =
      kv::valor_unico(fdm->Ketrova,
                      "SELECT FIRST 1 ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND "
                      "ENCO_IDREF = ? ORDER BY ENCO_CONSEC",
                      {id_});
  if (!comprobante.isNull()) {
    // Already posted: its voucher, never a second posting.
    if (!fdm->acceso_editacomproba(fdm->usuario, "CONTABILIDAD", 31)) {
      kv::mostrar(kAccesoNegado);
      return;
    }
    fdmcnt->id_comprobante = kv::texto_valor(comprobante).trimmed();
    if (!abrir_hija("Tfedtmovimien")) fdmcnt->id_comprobante.clear();
    return;
  }
  const int interfaz = fdmfact->abre_interfaz(31, CFactura->texto("PREF_PRE").trimmed(), true);
  if (interfaz == 0) return;
  const int id_contabilizacion = fdmfact->contabilice_factura(int(id_), interfaz, fecha_);
  if (id_contabilizacion == 0) return;
  kv::revisar_y_contabilizar(this, 31, int(id_), id_contabilizacion);
}

void Tfconsfactventa::SBNotasClick() {
  fdm->id_doc = QString::number(id_);
  fdm->tipo_doc = "31";
  if (!abrir_hija("Tfnotasdoc")) {
    fdm->id_doc.clear();
    fdm->tipo_doc.clear();
  }
}

void Tfconsfactventa::SBCrucesClick() {
  fdm->tipo_doc = "31";
  fdm->id_doc = QString::number(id_);
  if (!abrir_hija("Tfcrucesdoc")) {
    fdm->id_doc.clear();
    fdm->tipo_doc.clear();
  }
}

void Tfconsfactventa::SBRotulosClick() {
  const QVariant marcados = kv::valor_unico(fdm->Ketrova,
                                            "SELECT COUNT(*) FROM FACTURAS_DETALLE D JOIN ARTICULO A ON "
                                            "A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = ? AND A.ARTI_IMPLABF = 'S'",
                                            {id_});
  if (marcados.toInt() == 0) return;
  fdmfact->id_factura_impr = QString::number(id_);
  fdmArt->titulo_rotulos = CFactura->texto("PREF_PRE").trimmed() + CFactura->texto("FACT_NUMERO").trimmed() + " " +
                           CFactura->texto("FACT_NOMCLIENTE").trimmed();
  QWidget* w = kv::crear_ventana("Tfimprarticulo", this);
  if (!w) {
    fdmfact->id_factura_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsfactventa::SBEditarClienteClick() {
  fdmter->nit_tercero = CFactura->texto("TERC_NIT").trimmed();
  if (!abrir_hija("Tfmodcliente")) fdmter->nit_tercero.clear();
}

void Tfconsfactventa::FormClose() {
  if (!acceso_) return;
  for (auto* ds : {CFactura, CDetalle, CBases}) ds->cerrar();
}
