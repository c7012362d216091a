#include "sales/consremision.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

const QString kAccesoNegadoConsremision = "Acceso no permitido. comuníquese con el administrador del sistema.";

QString monto_consremision(const Decimal& d) { return d.toGrouped(2); }

Decimal dec_consremision(const QVariant& v) { return v.isNull() ? Decimal() : kv::decimal_de(v); }

// The line columns a setting shows; a column not named here is always shown.
struct ColumnaConfiguradaConsremision {
  const char* categoria;
  const char* clave;
  QStringList columnas;
};

const std::vector<ColumnaConfiguradaConsremision>& columnas_configuradas_consremision() {
  static const std::vector<ColumnaConfiguradaConsremision> c = {
      {"DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES", {"RVDE_DESC"}},
      {"DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
      {"DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM", {"RVDE_CAJAS"}},
      {"DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS", {"RVDE_FACTOR"}},
      {"DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"RVDE_LOTE", "VLOTE"}},
      {"DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", {"RVDE_DTOPORC"}},
  };
  return c;
}

// A panel laid over the window instead of squeezing the lines out of the layout.
void flotante_consremision(QWidget* panel, QWidget* ventana) {
  panel->setParent(nullptr);
  panel->setParent(ventana);
  panel->setAutoFillBackground(true);
  panel->hide();
}

void mostrar_flotante_consremision(QWidget* panel, QWidget* ventana) {
  const QSize t = panel->sizeHint().expandedTo(QSize(ventana->width() * 2 / 3, 0)).boundedTo(ventana->size());
  panel->setGeometry((ventana->width() - t.width()) / 2, (ventana->height() - t.height()) / 2, t.width(), t.height());
  panel->raise();
  panel->show();
}

}  // namespace

Tfconsremision::Tfconsremision(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsremision");
  setWindowTitle("Consulta de remisiones a clientes");
  setWindowFlag(Qt::Window);
  // Height and width shrink with the open windows: client − 8·n − 140 by client − 6·n − 150, centred.
  colocacion = kv::Colocacion::escalonada(140, 150);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CFactura = nuevo_ds("CFactura",
                      "SELECT R.*, V.VEND_NOMBRE AS NOMVENDE, P.PTVT_NOM AS NOMPTOVTA FROM REMISIONES_VENTA R "
                      "LEFT JOIN VENDEDORES V ON V.VEND_COD = R.VEND_COD "
                      "LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = R.PTVT_ID WHERE R.REVT_ID = ?");
  CDetalle = nuevo_ds(
      "CDetalle",
      "SELECT D.REVT_ID, D.RVDE_ITEM, D.ARTI_COD, COALESCE(NULLIF(TRIM(D.RVDE_CODBAR), ''), D.ARTI_COD) AS "
      "RVDE_CODBAR, "
      "COALESCE(D.RVDE_DESC, A.ARTI_DES) AS RVDE_DESC, D.BODE_COD, D.RVDE_CANT, D.RVDE_UNIDAD, D.RVDE_CAJAS, "
      "D.RVDE_FACTOR, D.RVDE_LOTE, "
      "(SELECT FIRST 1 L.LOTE_VENCE FROM LOTES L WHERE L.ARTI_COD = D.ARTI_COD AND L.LOTE_NRO = D.RVDE_LOTE "
      "AND L.BODE_COD = D.BODE_COD ORDER BY L.LOTE_ID) AS VLOTE, "
      "(SELECT LP.LIPR_NOM FROM LISTA_PRECIOS LP WHERE LP.LIPR_COD = D.LIPR_COD) AS NOMLISTA, "
      "CAST(D.RVDE_PRUNIT AS NUMERIC(18,2)) AS RVDE_PRUNIT, D.RVDE_DTOPORC, "
      "CAST(D.RVDE_PRUNIT * (100 - COALESCE(D.RVDE_DTOPORC, 0)) / 100 AS NUMERIC(18,2)) AS PRNETO, "
      "D.RVDE_TIVA, D.RVDE_IVAPORC, CAST(D.RVDE_IVAMONTO AS NUMERIC(18,2)) AS RVDE_IVAMONTO, "
      "CAST(D.RVDE_CONSUMO AS NUMERIC(18,2)) AS RVDE_CONSUMO, CAST(D.RVDE_TOTAL AS NUMERIC(18,2)) AS RVDE_TOTAL, "
      "D.RVDE_REFERENCIA, D.RVDE_OBS FROM REMISIONES_VENTA_DETALLE D "
      "LEFT JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD WHERE D.REVT_ID = ? ORDER BY D.RVDE_ITEM");
  CDetalle->agregar_calculado("FADE_COSTO", qMetaTypeId<Decimal>(), "Costo unit.");
  CDetalle->agregar_calculado("FADE_UTILIDAD", qMetaTypeId<Decimal>(), "Utilidad");
  CDetalle->agregar_calculado("FADE_PESO", QMetaType::Double, "Peso");
  CDetalle->agregar_calculado("FADE_VOLUMEN", QMetaType::Double, "Volumen");
  CDetalle->al_calcular = [this](kv::ClientDataSet& d) { calcular_linea(d); };

  DBGridEh1 = new kv::Grilla(CDetalle, "Remisión", "remision", this);
  DBGridEh1->titulos = {{"RVDE_CODBAR", "Artículo"}, {"RVDE_DESC", "Descripción"},   {"BODE_COD", "Bod."},
                        {"RVDE_CANT", "Cantidad"},   {"RVDE_UNIDAD", "Unidad"},      {"RVDE_CAJAS", "Cajas"},
                        {"RVDE_FACTOR", "Factor"},   {"RVDE_LOTE", "Lote"},          {"VLOTE", "Vence"},
                        {"NOMLISTA", "Lista"},       {"RVDE_PRUNIT", "Pr.Unitario"}, {"RVDE_DTOPORC", "Dto%"},
                        {"PRNETO", "Pr. Neto"},      {"RVDE_TIVA", "T.Iva"},         {"RVDE_IVAPORC", "%IVA"},
                        {"RVDE_IVAMONTO", "I.V.A."}, {"RVDE_CONSUMO", "Consumo"},    {"RVDE_TOTAL", "Total"}};
  DBGridEh1->setObjectName("DBGridEh1");
  // Sums of quantity, VAT, consumption and total under their columns.
  for (const char* c : {"RVDE_CANT", "RVDE_IVAMONTO", "RVDE_CONSUMO", "RVDE_TOTAL"}) DBGridEh1->sumar(c);
  DBGridUtilidad = new kv::Grilla(CDetalle, "Utilidad por documento", "utilidad", this);
  DBGridUtilidad->titulos = {{"RVDE_CODBAR", "Artículo"}, {"RVDE_CANT", "Cantidad"},     {"RVDE_UNIDAD", "Unidad"},
                             {"PRNETO", "Pr. Neto"},      {"FADE_COSTO", "Costo unit."}, {"FADE_UTILIDAD", "Utilidad"}};

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  auto total = [&](QLineEdit*& e, const char* nombre) { return campo(e, nombre, rm); };
  construir(
      this,
      columna(
          {
              rejilla({
                  {etiqueta("Número:"), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha", ro),
                   casilla(CIvaInc, "CIvaInc", "Imptos incluídos"), etiqueta(LTasa, "LTasa", "Tasa cambio:"),
                   campo(ETasa, "ETasa", rm)},
                  {etiqueta("Cliente:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
                   etiqueta("Sucursal:"), campo(ESucursal, "ESucursal", ro), nada()},
                  {etiqueta("Vendedor:"), campo(EVendedor, "EVendedor", ro), etiqueta("Punto venta:"),
                   campo(EPuntoVenta, "EPuntoVenta", ro), etiqueta("Orden C:"), campo(EOrdenCli, "EOrdenCli", ro),
                   boton(SBEditarCliente, "SBEditarCliente", "Editar cliente", {.sin_foco = true})},
                  {etiqueta("Factura:"), campo(EFactura, "EFactura", ro), etiqueta("Cotización:"),
                   campo(ECotizacion, "ECotizacion", ro), etiqueta("Pedido:"), campo(EPedido, "EPedido", ro),
                   boton(SBCruces, "SBCruces", "F7:Cruces", {.sin_foco = true})},
                  {etiqueta("Pendiente:"), campo(EPendiente, "EPendiente", ro), etiqueta("Despachar a:"),
                   campo(EDespacho, "EDespacho", ro), etiqueta("Transportador:"), campo(ETransp, "ETransp", ro),
                   nada()},
                  {etiqueta("Vehiculo:"), campo(EVehiculo, "EVehiculo", ro),
                   casilla(CFlete, "CFlete", "Facturar flete"), nada(), etiqueta(LFlete, "LFlete", "Valor flete:"),
                   total(EFlete, "EFlete"), nada()},
              }),
              panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
              control(DBGridEh1->con_pie("CajaDBGridEh1"), "CajaDBGridEh1").estirar(1),
              fila({etiqueta(LDescripcion, "LDescripcion", {}, {.negrita = true}).estirar(1), etiqueta("Ref:"),
                    campo(ERef, "ERef", ro)}),
              grupo(Panel5, "Panel5", "Detalle del renglón",
                    rejilla({{etiqueta("Referencia:"), campo(EReferencia, "EReferencia", ro), etiqueta("Lote:"),
                              campo(ELote, "ELote", ro)},
                             {etiqueta("Observaciones:"),
                              nuevo<QPlainTextEdit>(EObsLinea, "EObsLinea",
                                                    [](QPlainTextEdit* e) {
                                                      e->setReadOnly(true);
                                                      e->setMaximumHeight(40);
                                                    }),
                              nada(), nada()}})),
              grupo(GroupBox2, "GroupBox2", "Peso y Volumen",
                    fila({etiqueta("Peso Total:"), campo(EPesoTotal, "EPesoTotal", rm), etiqueta("Kg"),
                          etiqueta("Volumen:"), campo(EVolumen, "EVolumen", rm), etiqueta("dm3"), estirar(),
                          boton(SBContinuaPeso, "SBContinuaPeso", "F5:Continuar")})),
              grupo(GroupBox3, "GroupBox3", "Utilidad por documento",
                    columna({control(DBGridUtilidad, "DBGridUtilidad").estirar(1),
                             fila({estirar(), boton(SBContinuaUtilidad, "SBContinuaUtilidad", "F5:Continuar")})}))
                  .estirar(1),
              grupo(GroupBox4, "GroupBox4", "Referencia factura",
                    columna({rejilla({{etiqueta("Identificación cliente:"), campo(EDetCli, "EDetCli", ro),
                                       etiqueta("Nombre:"), campo(EDetCliNom, "EDetCliNom", ro)},
                                      {etiqueta("Dirección:"), campo(EDetCliDir, "EDetCliDir", ro), etiqueta("Ciudad:"),
                                       campo(EDetCliCiu, "EDetCliCiu", ro)},
                                      {etiqueta("Teléfonos:"), campo(EDetCliTel, "EDetCliTel", ro), etiqueta("E-mail:"),
                                       campo(EDetEmail, "EDetEmail", ro)},
                                      {etiqueta("Régimen:"), campo(EDetCliRegimen, "EDetCliRegimen", ro),
                                       etiqueta("Categoría:"), campo(EDetCliCategoria, "EDetCliCategoria", ro)},
                                      {etiqueta("Cod. MIPRES:"), campo(EDetCliMipres, "EDetCliMipres", ro),
                                       etiqueta("Transacción:"), campo(EDetCliTr, "EDetCliTr", ro)}}),
                             fila({estirar(), boton(SBContinuaReferencia, "SBContinuaReferencia", "F5:Continua")})})),
              fila({etiqueta("Observaciones :"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                       [](QPlainTextEdit* e) {
                                                                         e->setReadOnly(true);
                                                                         e->setMaximumHeight(40);
                                                                         e->setFocusPolicy(Qt::NoFocus);
                                                                       })
                                                     .estirar(1)}),
              rejilla({{etiqueta("Suma Mercancía:"), total(ESuma, "ESuma"), etiqueta("Descuento:"),
                        fila({campo(EDtoPorc, "EDtoPorc", rm), total(EDtoMonto, "EDtoMonto")}, 0), etiqueta("I. V. A."),
                        total(EIva, "EIva"), etiqueta("T O T A L :"), total(ETotal, "ETotal")},
                       {etiqueta("Sucursal:"), campo(ESucursal2, "ESucursal2", ro), nada(), nada(), nada(), nada(),
                        nada(), nada()}}),
              etiqueta(LabAudit, "LabAudit", ""),
              panel(Panel1, "Panel1",
                    fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                          boton(SBContabilidad, "SBContabilidad", "F11:Contabilidad"),
                          boton(SBNotas, "SBNotas", "F12:Notas"), boton(SBReplicaInv, "SBReplicaInv", "Replica Inv"),
                          estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  for (auto* g : layout()->findChildren<QGridLayout*>()) g->setVerticalSpacing(4);
  CIvaInc->setEnabled(false);
  CFlete->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(anulado), static_cast<QWidget*>(Panel5), static_cast<QWidget*>(GroupBox2),
                     static_cast<QWidget*>(GroupBox3), static_cast<QWidget*>(SBReplicaInv)})
    w->hide();
  flotante_consremision(GroupBox4, this);

  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_F7, [this] { SBCrucesClick(); });
  teclas->agregar(Qt::Key_F8, [this] { existencias(true); });
  teclas->agregar(Qt::Key_F9, [this] {
    fdm->modo_mantenimiento = false;
    abrir_hija("TFBuscarti");
  });
  teclas->agregar(Qt::Key_Escape, [this] { Esc(); });
  // With Shift held, whatever else is held with it.
  for (const Qt::KeyboardModifiers m :
       {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier,
        Qt::ShiftModifier | Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier}) {
    teclas->agregar(Qt::Key_F6, m, [this] {
      if (CDetalle->vacio()) return;
      fdm->codigo_articulo_adic = CDetalle->texto("ARTI_COD").trimmed();
      if (!abrir_hija("Tfdatosadicart")) fdm->codigo_articulo_adic.clear();
    });
    teclas->agregar(Qt::Key_F8, m, [this] { peso_y_volumen(); });
    teclas->agregar(Qt::Key_F11, m, [this] { utilidad(); });
  }
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBContabilidad, [this] { SBContabilidadClick(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SBCruces, [this] { SBCrucesClick(); });
  kv::al_pulsar(SBReplicaInv, [this] { SBReplicaInvClick(); });
  kv::al_pulsar(SBEditarCliente, [this] { SBEditarClienteClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBContinuaPeso, [this] { GroupBox2->hide(); });
  kv::al_pulsar(SBContinuaUtilidad, [this] { GroupBox3->hide(); });
  kv::al_pulsar(SBContinuaReferencia, [this] { GroupBox4->hide(); });
  CDetalle->despues_desplazar = [this](kv::ClientDataSet&) { mostrar_linea(); };
  for (QWidget* w :
       {static_cast<QWidget*>(ENit), static_cast<QWidget*>(EFactura), static_cast<QWidget*>(EPedido),
        static_cast<QWidget*>(ECotizacion), static_cast<QWidget*>(EPendiente), static_cast<QWidget*>(Panel5)})
    w->installEventFilter(this);
  for (QWidget* w : Panel5->findChildren<QWidget*>()) w->installEventFilter(this);
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] {
      const QString columna = CDetalle->nombres_campos().value(i.column());
      if (columna == "RVDE_CODBAR") {
        fdm->modo_mantenimiento = false;
        abrir_hija("TFBuscarti");
      } else if (columna == "RVDE_DESC" || columna == "BODE_COD") {
        existencias(false);
      }
    });
  });
}

bool Tfconsremision::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  const QString id = fdmfact->id_remision;
  fdmfact->id_remision.clear();
  if (fdm->configuracion("FACTURACION", "REMISIONES", "USAR VALOR DEL FLETE COMO ANTICIPO O COPAGO DEL PACIENTE") ==
      "SI") {
    LFlete->setText("Copago:");
    CFlete->setText("Facturar copago");
  }
  if (!fdm->valide_acceso("FACTURACION", 31)) {
    kv::mostrar(kAccesoNegadoConsremision);
    return false;
  }
  columnas_por_configuracion();
  bool ok = false;
  id_ = id.trimmed().toLongLong(&ok);
  if (ok) {
    CFactura->set_parametros({id_});
    CFactura->abrir();
  }
  if (!ok || CFactura->vacio()) {
    kv::mostrar("No se encontró la resmisión a consultar");
    return false;
  }
  fecha_ = CFactura->valor("REVT_FECHA").toDate();
  acceso_ = true;
  CDetalle->set_parametros({id_});
  por_unidad_.clear();
  CDetalle->abrir();
  for (const char* c : {"FADE_COSTO", "FADE_UTILIDAD"}) CDetalle->campo(c).decimales = 2;
  mostrar_remision();
  replica_ = fdm->configuracion("INVENTARIO", "EXISTENCIAS",
                                "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS") == "SI";
  SBReplicaInv->setVisible(replica_ && CFactura->texto("REVT_ANULADO").trimmed() != "S");
  return true;
}

void Tfconsremision::columnas_por_configuracion() {
  QSet<QString> ocultos = {"REVT_ID",    "RVDE_ITEM",     "ARTI_COD",  "RVDE_REFERENCIA", "RVDE_OBS",
                           "FADE_COSTO", "FADE_UTILIDAD", "FADE_PESO", "FADE_VOLUMEN"};
  for (const auto& c : columnas_configuradas_consremision())
    if (fdm->configuracion("FACTURACION", c.categoria, c.clave) != "SI")
      for (const QString& col : c.columnas) ocultos.insert(col);
  if (fdm->configuracion("FACTURACION", "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS") == "SI")
    ocultos.insert("RVDE_CONSUMO");
  DBGridEh1->ocultos = ocultos;
  DBGridEh1->aplicar_columnas();
  QSet<QString> otros;
  for (const QString& n : CDetalle->nombres_campos())
    if (!DBGridUtilidad->titulos.contains(n)) otros.insert(n);
  DBGridUtilidad->ocultos = otros;
  DBGridUtilidad->aplicar_columnas();
  const bool tasa =
      fdm->configuracion("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA") == "SI";
  LTasa->setVisible(tasa);
  ETasa->setVisible(tasa);
}

void Tfconsremision::calcular_linea(kv::ClientDataSet& d) {
  const Decimal cant = dec_consremision(d.valor("RVDE_CANT")), neto = dec_consremision(d.valor("PRNETO"));
  const QString articulo = d.texto("ARTI_COD").trimmed(), unidad = d.texto("RVDE_UNIDAD").trimmed();
  const QString clave = articulo + '\x1f' + unidad;
  auto it = por_unidad_.find(clave);
  if (it == por_unidad_.end()) {
    fdmArt->utilidad_doc(articulo, unidad, fecha_, Decimal(1), Decimal(), {&d, "FADE_COSTO"}, {&d, "FADE_UTILIDAD"},
                         CFactura->texto("REVT_IVAINC").trimmed());
    fdmArt->peso_y_volumen(articulo, unidad, Decimal(1), {&d, "FADE_PESO"}, {&d, "FADE_VOLUMEN"});
    it = por_unidad_.insert(clave, {dec_consremision(d.valor("FADE_COSTO")), d.valor("FADE_PESO").toDouble(),
                                    d.valor("FADE_VOLUMEN").toDouble()});
  }
  const kv::CampoLinea costo{&d, "FADE_COSTO"}, margen{&d, "FADE_UTILIDAD"}, peso{&d, "FADE_PESO"},
      volumen{&d, "FADE_VOLUMEN"};
  costo.poner(QVariant::fromValue(it->costo));
  margen.poner(QVariant::fromValue(((neto - it->costo) * cant).redondeado(2)));
  peso.poner(it->peso * cant.toDouble());
  volumen.poner(it->volumen * cant.toDouble());
}

void Tfconsremision::mostrar_remision() {
  const auto& f = *CFactura;
  const QString pref = f.texto("PREF_PRE").trimmed(), numero = f.texto("REVT_NUMERO").trimmed();
  ENumero->setText(pref + " " + numero);
  EFecha->setText(fecha_.toString("yyyy/MM/dd"));
  CIvaInc->setChecked(f.texto("REVT_IVAINC").trimmed() == "S");
  const QVariant trm = f.valor("REVT_TRM");
  ETasa->setText(monto_consremision(trm.isNull() ? Decimal(1) : dec_consremision(trm)));
  ENit->setText(f.texto("TERC_NIT").trimmed());
  ENombre->setText(f.texto("REVT_NOMCLIENTE").trimmed());
  ESucursal->setText(f.texto("REVT_SUCURSAL").trimmed());
  ESucursal2->setText(f.texto("REVT_SUCURSAL").trimmed());
  EVendedor->setText(f.texto("NOMVENDE").trimmed());
  EPuntoVenta->setText(f.texto("NOMPTOVTA").trimmed());
  EOrdenCli->setText(f.texto("REVT_ORDENCLI").trimmed());
  EFactura->setText(f.texto("REVT_FACTURA").trimmed());
  ECotizacion->setText(f.texto("REVT_COTIZACION").trimmed());
  EPedido->setText(f.texto("REVT_PEDIDO").trimmed());
  EPendiente->setText(f.texto("REVT_PENDIENTE").trimmed());
  EDespacho->setText(f.texto("REVT_DESPACHO").trimmed());
  ETransp->setText(f.texto("REVT_TRANSPORTADOR").trimmed());
  EVehiculo->setText(f.texto("REVT_VEHICULO").trimmed());
  CFlete->setChecked(f.texto("REVT_FLETE").trimmed() == "S");
  EFlete->setText(monto_consremision(dec_consremision(f.valor("REVT_VRFLETE"))));
  EObs->setPlainText(f.texto("REVT_OBS"));
  EDtoPorc->setText(monto_consremision(dec_consremision(f.valor("REVT_DTOPOR"))));
  EDtoMonto->setText(monto_consremision(dec_consremision(f.valor("REVT_DTOMONTO"))));
  EIva->setText(monto_consremision(dec_consremision(f.valor("REVT_IVAMONTO"))));
  ETotal->setText(monto_consremision(dec_consremision(f.valor("REVT_TOTAL"))));
  ESuma->setText(monto_consremision(CDetalle->suma("RVDE_TOTAL") - CDetalle->suma("RVDE_IVAMONTO")));
  EDetCli->setText(f.texto("REVT_DETCLI").trimmed());
  EDetCliNom->setText(f.texto("REVT_DETCLINOM").trimmed());
  EDetCliDir->setText(f.texto("REVT_DETCLIDIR").trimmed());
  EDetCliCiu->setText(f.texto("REVT_DETCLICIU").trimmed());
  EDetCliTel->setText(f.texto("REVT_DETCLITEL").trimmed());
  EDetEmail->setText(f.texto("REVT_DETEMAIL").trimmed());
  const QString regimen = f.texto("REVT_DETCLIREGIMEN").trimmed();
  EDetCliRegimen->setText(regimen == "C" ? "Contributivo" : regimen == "S" ? "Subsidiado" : regimen);
  EDetCliCategoria->setText(f.texto("REVT_DETCLICATEGORIA").trimmed());
  EDetCliMipres->setText(f.texto("REVT_DETCLIMIPRES").trimmed());
  EDetCliTr->setText(f.texto("REVT_DETCLITR").trimmed());
  DBGridEh1->nombre_archivo = "remision" + pref + numero;

  const auto audit = kv::filas(fdm->Ketrova,
                               "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA "
                               "WHERE TIDO_COD = 32 AND AUDI_OPER = 'I' AND AUDI_IDDOC = ? "
                               "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC",
                               {id_});
  QString linea = "ID:" + QString::number(id_) + " Registro: ";
  if (!audit.empty())
    linea += audit[0][0].toDate().toString("yyyy/MM/dd") + "-" + audit[0][1].toTime().toString("HH:mm:ss").left(8) +
             "-" + kv::texto_valor(audit[0][2]).trimmed();
  LabAudit->setText(linea);
  mostrar_linea();
  if (f.texto("REVT_ANULADO").trimmed() == "S") {
    LAnulado->setText("ANULADA: " + fdm->razon_anulacion(32, id_));
    anulado->show();
  }
}

void Tfconsremision::mostrar_linea() {
  if (CDetalle->vacio() || CDetalle->fila_actual() < 0) {
    ERef->clear();
    LDescripcion->clear();
    return;
  }
  LDescripcion->setText(CDetalle->texto("RVDE_DESC").trimmed());
  // A line entered by bar code or reference shows the article's own code; else the article's first bar code.
  const QString articulo = CDetalle->texto("ARTI_COD").trimmed();
  const QString codbar = CDetalle->texto("RVDE_CODBAR").trimmed();
  QString ref;
  if (codbar != articulo)
    ref = articulo;
  else
    fdmArt->barras_articulo(articulo, ref);
  ERef->setText(ref.trimmed());
}

void Tfconsremision::FormActivate() {
  const QModelIndex actual = DBGridEh1->currentIndex();
  if (DBGridEh1->model()->rowCount() > 0 && (!actual.isValid() || DBGridEh1->isColumnHidden(actual.column()))) {
    for (int c = 0; c < DBGridEh1->model()->columnCount(); ++c)
      if (!DBGridEh1->isColumnHidden(c)) {
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(actual.isValid() ? actual.row() : 0, c));
        break;
      }
  }
  DBGridEh1->setFocus();
}

bool Tfconsremision::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tipo = evento->type();
  if (acceso_ && tipo == QEvent::MouseButtonDblClick) {
    if (objeto == ENit) {
      kv::proteger([this] {
        mostrar_flotante_consremision(GroupBox4, this);
        SBContinuaReferencia->setFocus();
      });
      return true;
    }
    if (objeto == EFactura || objeto == EPedido || objeto == ECotizacion || objeto == EPendiente) {
      kv::proteger([this] { SBCrucesClick(); });
      return true;
    }
  }
  // Leaving the line panel hides it.
  if (tipo == QEvent::FocusOut && Panel5->isVisible()) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && (w == Panel5 || Panel5->isAncestorOf(w))) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            QWidget* foco = QApplication::focusWidget();
            if (Panel5->isVisible() && foco && !Panel5->isAncestorOf(foco) && foco->window() == window()) {
              Panel5->hide();
              DBGridEh1->setFocus();
            }
          },
          Qt::QueuedConnection);
    }
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

void Tfconsremision::F5() {
  if (GroupBox2->isVisible()) {
    GroupBox2->hide();
  } else if (GroupBox3->isVisible()) {
    GroupBox3->hide();
  } else {
    if (CDetalle->vacio()) return;
    EReferencia->setText(CDetalle->texto("RVDE_REFERENCIA").trimmed());
    ELote->setText(CDetalle->texto("RVDE_LOTE").trimmed());
    EObsLinea->setPlainText(CDetalle->texto("RVDE_OBS"));
    Panel5->show();
    EReferencia->setFocus();
    return;
  }
  DBGridEh1->setFocus();
}

void Tfconsremision::Esc() {
  if (GroupBox2->isVisible()) {
    GroupBox2->hide();
  } else if (GroupBox3->isVisible()) {
    GroupBox3->hide();
  } else {
    cerrar();
    return;
  }
  DBGridEh1->setFocus();
}

void Tfconsremision::peso_y_volumen() {
  // Each line's weight and volume, added as money is (two decimals), shown with three.
  Decimal peso, volumen;
  for (int i = 0; i < CDetalle->registros(); ++i) {
    peso += Decimal::fromDouble(CDetalle->valor(i, "FADE_PESO").toDouble()).redondeado(2);
    volumen += Decimal::fromDouble(CDetalle->valor(i, "FADE_VOLUMEN").toDouble()).redondeado(2);
  }
  EPesoTotal->setText(peso.toGrouped(3));
  EVolumen->setText(volumen.toGrouped(3));
  GroupBox2->show();
  SBContinuaPeso->setFocus();
}

void Tfconsremision::utilidad() {
  GroupBox3->show();
  DBGridUtilidad->setFocus();
}

void Tfconsremision::existencias(bool bodega) {
  if (CDetalle->vacio() || CDetalle->texto("ARTI_COD").trimmed().isEmpty()) return;
  fdm->codigo_articulo_exist = CDetalle->texto("ARTI_COD").trimmed();
  fdm->fecha_existencia = fecha_.toString("dd/MM/yyyy");
  if (bodega) fdmArt->bodega_consulta = CDetalle->texto("BODE_COD").trimmed();
  if (!abrir_hija("TFExistencias")) {
    fdm->codigo_articulo_exist.clear();
    fdm->fecha_existencia.clear();
  }
}

void Tfconsremision::SBImprimirClick() {
  if (!fdm->valide_acceso("FACTURACION", 33)) {
    kv::mostrar(kAccesoNegadoConsremision);
    return;
  }
  fdmfact->id_remision_impr = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprremision", this);
  if (!w) {
    fdmfact->id_remision_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsremision::SBContabilidadClick() {
  kv::FilaContableVista fila;
  fila.tipo = 32;
  fila.interfaz = [](const QString& prefijo) { return fdmfact->abre_interfaz(32, prefijo, true); };
  fila.contabilice = [](int id, int interfaz, const QDate& fecha) {
    return fdmfact->contabilice_remiclie(id, interfaz, fecha);
  };
  fila.ya_contabilizado = "La remisión ya fue contabilizada desde otro equipo: comprobante ";
  fila.en_curso = "Otro equipo está contabilizando esta remisión en este momento. Intente de nuevo.";
  kv::contabilizar_desde_vista(this, fila, {int(id_), CFactura->texto("PREF_PRE").trimmed(), fecha_},
                               [this](const QString& clase) { return abrir_hija(clase); });
}

void Tfconsremision::SBNotasClick() {
  fdm->id_doc = QString::number(id_);
  fdm->tipo_doc = "32";
  if (!abrir_hija("Tfnotasdoc")) {
    fdm->id_doc.clear();
    fdm->tipo_doc.clear();
  }
}

void Tfconsremision::SBCrucesClick() {
  fdm->tipo_doc = "32";
  fdm->id_doc = QString::number(id_);
  if (!abrir_hija("Tfcrucesdoc")) {
    fdm->id_doc.clear();
    fdm->tipo_doc.clear();
  }
}

void Tfconsremision::SBReplicaInvClick() {
  if (!replica_) return;
  kv::replique_salida_remision(id_);
}

void Tfconsremision::SBEditarClienteClick() {
  fdmter->nit_tercero = CFactura->texto("TERC_NIT").trimmed();
  if (!abrir_hija("Tfmodcliente")) fdmter->nit_tercero.clear();
}

void Tfconsremision::FormClose() {
  if (!acceso_) return;
  for (auto* ds : {CFactura, CDetalle}) ds->cerrar();
}
