#include "sales/edtreservas.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {
const QString kAccesoNegadoEdtreservas = "Acceso no permitido. comuníquese con el administrador del sistema.";
}

Tfedtreservas::Tfedtreservas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fedtreservas");
  setWindowTitle("Reservas de mercancía");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(150, 150);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CEntrada = nuevo_ds("CEntrada", "SELECT * FROM RESERVAS WHERE RESE_ID = ?");
  CEntradaDet = nuevo_ds("CEntradaDet",
                         "SELECT RSDE_CODBAR, RDSE_CANT, RSDE_UNIDAD, BODE_COD, RSDE_DESC, ARTI_COD, RSDE_OBS, "
                         "RSDE_ITEM, RESE_ID, RSDE_ANULADO, RSDE_FACTOR, RSDE_LIBERAR FROM RESERVAS_DETALLE "
                         "WHERE RESE_ID = ? ORDER BY RSDE_ITEM");
  QBodega = nuevo_ds("QBodega", "SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_COD");

  DBGridEh1 = new kv::Grilla(CEntradaDet, "Reserva de mercancía", "ReservMerc", this);
  DBGridEh1->titulos = {
      {"RSDE_CODBAR", "Artículo"}, {"RDSE_CANT", "Cantidad"}, {"RSDE_UNIDAD", "Unidad"}, {"BODE_COD", "Bodega"}};
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->sumar("RDSE_CANT");

  const Opciones ro{.solo_lectura = true};
  construir(
      this,
      columna(
          {rejilla({{etiqueta("Número: "), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha"),
                     etiqueta("Vence:"), campo(EVence, "EVence")},
                    {etiqueta("Concepto:"), campo(EConcepto, "EConcepto", ro), etiqueta("Tercero:"),
                     campo(ETercero, "ETercero", ro), etiqueta("Referencia:"), campo(EReferencia, "EReferencia", ro)},
                    {etiqueta("Bodega:"), lista(CBodega, "CBodega"), etiqueta("Obs:"),
                     nuevo<QPlainTextEdit>(EObs, "EObs",
                                           [](QPlainTextEdit* e) {
                                             e->setReadOnly(true);
                                             e->setMaximumHeight(40);
                                             e->setFocusPolicy(Qt::NoFocus);
                                           }),
                     nada(), nada()}}),
           panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
           control(DBGridEh1, "DBGridEh1").estirar(1),
           fila({etiqueta("Artículo:"), etiqueta(LDescripcion, "LDescripcion", {}, {.negrita = true}).estirar(1),
                 etiqueta("Ref:"), campo(ERef, "ERef", ro)}),
           grupo(Panel3, "Panel3", "Observaciones artículo",
                 columna({nuevo<QPlainTextEdit>(EObsArticulo, "EObsArticulo",
                                                [](QPlainTextEdit* e) {
                                                  e->setReadOnly(true);
                                                  e->setMaximumHeight(60);
                                                }),
                          fila({estirar(), boton(AdvGlowButton9, "AdvGlowButton9", "F5:Continua")})})),
           panel(
               Panel1, "Panel1",
               fila({etiqueta(LabAudit, "LabAudit", "Ult.modificación:").estirar(1),
                     boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"), boton(SBSalir, "SBSalir", "Esc:Salir")}))}));
  anulado->hide();
  Panel3->hide();
  CBodega->setEnabled(false);
  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (CEntradaDet->vacio()) return;
    fdm->codigo_articulo_adic = CEntradaDet->texto("ARTI_COD").trimmed();
    if (!abrir_hija("Tfdatosadicart")) fdm->codigo_articulo_adic.clear();
  });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton9, [this] { AdvGlowButton9Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  CEntradaDet->despues_desplazar = [this](kv::ClientDataSet&) { mostrar_linea(); };
}

bool Tfedtreservas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  const QString id = fdmInv->id_reserva;
  fdmInv->id_reserva.clear();
  if (!fdm->valide_acceso("INVENTARIO", 71)) {
    kv::mostrar(kAccesoNegadoEdtreservas);
    return false;
  }
  QBodega->abrir();
  for (int i = 0; i < QBodega->registros(); ++i)
    CBodega->addItem(kv::texto_valor(QBodega->valor(i, "BODE_NOM")).trimmed(),
                     kv::texto_valor(QBodega->valor(i, "BODE_COD")).trimmed());
  bool ok = false;
  id_ = id.trimmed().toLongLong(&ok);
  if (ok) {
    CEntrada->set_parametros({id_});
    CEntrada->abrir();
  }
  if (!ok || CEntrada->vacio()) {
    kv::mostrar("No se encuentra la reserva solicitada");
    return false;
  }
  acceso_ = true;
  const auto& f = *CEntrada;
  auto fecha = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("dd/MM/yyyy"); };
  ENumero->setText(f.texto("PREF_PRE").trimmed() + " " + f.texto("RESE_NUMERO").trimmed());
  EFecha->setText(fecha(f.valor("RESE_FECHA")));
  EVence->setText(fecha(f.valor("RESE_VENCE")));
  EConcepto->setText(f.texto("RESE_CONC").trimmed());
  ETercero->setText(f.texto("RESE_NOMTERC").trimmed());
  EReferencia->setText(f.texto("RESE_REFER").trimmed());
  EObs->setPlainText(f.texto("RESE_OBS"));
  CBodega->setCurrentIndex(CBodega->findData(f.texto("BODE_COD").trimmed()));
  const auto audit = kv::filas(fdm->Ketrova,
                               "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA "
                               "WHERE TIDO_COD = 17 AND AUDI_OPER = 'I' AND AUDI_IDDOC = ? "
                               "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC",
                               {id_});
  QString linea = "Registro: ";
  if (!audit.empty())
    linea += audit[0][0].toDate().toString("yyyy/MM/dd") + "-" + audit[0][1].toTime().toString("HH:mm:ss").left(8) +
             "-" + kv::texto_valor(audit[0][2]).trimmed();
  LabAudit->setText(linea);
  if (f.texto("RESE_ANULADO").trimmed() == "S") {
    LAnulado->setText("ANULADA: " + fdm->razon_anulacion(17, id_));
    anulado->show();
  }
  CEntradaDet->set_parametros({id_});
  CEntradaDet->abrir();
  QSet<QString> ocultos;
  for (const QString& n : CEntradaDet->nombres_campos())
    if (!DBGridEh1->titulos.contains(n)) ocultos.insert(n);
  DBGridEh1->ocultos = ocultos;
  DBGridEh1->aplicar_columnas();
  mostrar_linea();
  return true;
}

void Tfedtreservas::mostrar_linea() {
  if (CEntradaDet->vacio() || CEntradaDet->fila_actual() < 0) return;
  LDescripcion->setText(CEntradaDet->texto("RSDE_DESC").trimmed());
  const QString articulo = CEntradaDet->texto("ARTI_COD").trimmed();
  // A line without article code leaves the box as it was.
  if (articulo.isEmpty()) return;
  const QString codbar = CEntradaDet->texto("RSDE_CODBAR").trimmed();
  QString ref;
  if (codbar != articulo)
    ref = articulo;
  else
    fdmArt->barras_articulo(articulo, ref);
  ERef->setText(ref.trimmed());
}

void Tfedtreservas::F5() {
  if (Panel3->isVisible()) {
    AdvGlowButton9Click();
    return;
  }
  if (CEntradaDet->vacio()) return;
  EObsArticulo->setPlainText(CEntradaDet->texto("RSDE_OBS"));
  Panel3->show();
  AdvGlowButton9->setFocus();
}

void Tfedtreservas::AdvGlowButton9Click() {
  Panel3->hide();
  DBGridEh1->setFocus();
}

void Tfedtreservas::SpeedButton1Click() {
  fdmInv->id_reserva = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprreserva", this);
  if (!w) {
    fdmInv->id_reserva.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfedtreservas::FormActivate() {
  if (DBGridEh1->model()->rowCount() > 0 && !DBGridEh1->currentIndex().isValid())
    for (int c = 0; c < DBGridEh1->model()->columnCount(); ++c)
      if (!DBGridEh1->isColumnHidden(c)) {
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(0, c));
        break;
      }
  DBGridEh1->setFocus();
}

void Tfedtreservas::FormClose() {
  if (!acceso_) return;
  for (auto* ds : {CEntrada, CEntradaDet, QBodega}) ds->cerrar();
}
