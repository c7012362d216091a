/*
 * Shows one stored document, with its header, lines and totals, in a window whose fields, columns,
 * buttons and rights come from the description in fila_. The constructor prepares the queries and
 * builds and connects the controls; FormCreate then opens the header through marco, binds its id
 * to the line query and fills the screen. Edits go back through cambiar_encabezado and
 * cambiar_linea into the rows held in memory. Code that fills editable controls raises mostrando_
 * meanwhile, so that their change signals are not taken for the user's typing. FormClose closes
 * the datasets, and the edits go with them.
 */
#include "ui/vista_documento.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/campos_monto.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace kv {

namespace {

const QString kAnulado = QStringLiteral("Un documento anulado no se contabiliza.");

// A flag raised for as long as it lives.
struct Mientras {
  // The destructor lowers the flag instead of restoring its earlier value, so two guards on the
  // same flag must not be nested: the inner one would end the protection of the outer.
  explicit Mientras(bool& b) : b_(b) { b_ = true; }
  ~Mientras() { b_ = false; }
  Mientras(const Mientras&) = delete;
  Mientras& operator=(const Mientras&) = delete;
  bool& b_;
};

// The line columns a view reads, in the grid's order, then those it uses but does not show.
QString columnas_lineas(const FilaDocumentoVista& f) {
  // Each column goes in once, at its first appearance, with the alias D of the lines table. If
  // ARTI_COD is already a grid column, the fixed list further down adds nothing. Calculated
  // columns are left out because the table does not have them; the dataset adds them itself.
  QStringList cols;
  auto agregar = [&cols](const QString& c) {
    if (!c.isEmpty() && !cols.contains("D." + c)) cols << "D." + c;
  };
  for (const ColumnaVista& c : f.columnas)
    if (!c.calculada) agregar(c.campo);
  for (const CampoVista& c : f.panel_linea) agregar(c.columna);
  for (const CampoVista& c : f.bajo_lineas) agregar(c.columna);
  for (const QString& c :
       {f.clave, f.item, QStringLiteral("ARTI_COD"), f.con_bodega ? QStringLiteral("BODE_COD") : QString(),
        f.columna_codigo, f.columna_descripcion, f.columna_observacion})
    agregar(c);
  for (const QString& c : f.leidas) agregar(c);
  return cols.join(", ");
}

}  // namespace

VistaDocumento::VistaDocumento(FilaDocumentoVista documento, QWidget* parent)
    : Ventana(parent), fila_(std::move(documento)) {
  using ui::boton;  // the builder's, not the lookup by name (boton(nombre))
  setWindowTitle(fila_.titulo);
  setWindowFlag(Qt::Window);
  // Height and width shrink with the open windows: client − 8·n − the kind's margins.
  colocacion = Colocacion::escalonada(fila_.margen_alto, fila_.margen_ancho);

  // Both datasets are children of the window and are freed with it. Nothing is read yet: the
  // queries run in FormCreate, once the document's id is known.
  CEntrada = new ClientDataSet("CEntrada", this);
  CEntrada->set_conexion(&fdm->Ketrova);
  // The table, key and column names are the kind's own constants.
  CEntradaDet = new ClientDataSet("CEntradaDet", this);
  CEntradaDet->set_conexion(&fdm->Ketrova);
  if (fila_.con_bodega) {
    // The four texts are put in by a single arg call, so a percent sign and digit inside one of
    // them is not replaced again. The id itself stays a bound parameter. NOMBODEGA is the alias by
    // which the constructor later recognises EBodega.
    CEntrada->set_sql(QStringLiteral("SELECT H.*, B.BODE_NOM AS NOMBODEGA%3 FROM %1 H LEFT JOIN BODEGA B ON "
                                     "B.BODE_COD = H.BODE_COD %4 WHERE H.%2 = ?")
                          .arg(fila_.tabla, fila_.clave, fila_.columnas_cabecera, fila_.uniones_cabecera));
    // A line's warehouse name comes from its own code or, when that is null or blank, from the
    // header's: a line with '' in a document of warehouse 01 shows the name of 01. The left join
    // keeps lines whose code matches no warehouse.
    CEntradaDet->set_sql(QStringLiteral("SELECT %1, B.BODE_NOM AS NOMBOD FROM %2 D JOIN %3 H ON H.%4 = D.%4 "
                                        "LEFT JOIN BODEGA B ON B.BODE_COD = COALESCE(NULLIF(D.BODE_COD, ''), "
                                        "H.BODE_COD) WHERE D.%4 = ? ORDER BY D.%5")
                             .arg(columnas_lineas(fila_), fila_.tabla_lineas, fila_.tabla, fila_.clave, fila_.item));
  } else {
    CEntrada->set_sql(QStringLiteral("SELECT H.*%3 FROM %1 H %4 WHERE H.%2 = ?")
                          .arg(fila_.tabla, fila_.clave, fila_.columnas_cabecera, fila_.uniones_cabecera));
    CEntradaDet->set_sql(QStringLiteral("SELECT %1 FROM %2 D WHERE D.%3 = ? ORDER BY D.%4")
                             .arg(columnas_lineas(fila_), fila_.tabla_lineas, fila_.clave, fila_.item));
  }

  // Calculated columns are declared before the dataset is opened, and calcular_linea fills them
  // with this view at hand.
  for (const ColumnaVista& c : fila_.columnas)
    if (c.calculada) CEntradaDet->agregar_calculado(c.campo, qMetaTypeId<Decimal>(), c.titulo);
  if (fila_.calcular_linea) CEntradaDet->al_calcular = [this](ClientDataSet& ds) { fila_.calcular_linea(ds, *this); };
  GrDetentr = new Grilla(CEntradaDet, fila_.titulo_impresion, fila_.archivo, this);
  GrDetentr->setObjectName("GrDetentr");
  // The kind's columns only: the first rows measure no other.
  GrDetentr->solo_con_titulo = true;
  if (fila_.titulo_impresion.isEmpty()) GrDetentr->Imprimir1->setVisible(false);
  for (const ColumnaVista& c : fila_.columnas) {
    GrDetentr->titulos.insert(c.campo, c.titulo);
    if (c.suma) GrDetentr->sumar(c.campo);
  }
  navegador = new Navegador(CEntradaDet, this);
  navegador->setObjectName("DBNavigator1");
  navegador->Refrescar->hide();
  // Only kinds whose lines are edited on screen keep the insert, delete and cancel buttons; the
  // others can just move through the rows.
  if (fila_.lineas_en_pantalla) {
    al_pulsar(navegador->Insertar, [this] { CEntradaDet->insertar(); });
    navegador->Grabar->show();
  } else {
    for (QToolButton* b : {navegador->Insertar, navegador->Borrar, navegador->Cancelar}) b->hide();
  }

  // Fields in the kind's reading order, `por_fila` a row; a field's column stretches.
  auto rejilla_campos = [](const std::vector<CampoVista>& lista, std::vector<QLineEdit*>& destino, int por_fila,
                           const QString& prefijo) {
    // The vector gets its final size first, because each field's widget pointer is written into
    // its own slot. Resizing it later could move the slots while nodes still refer to them.
    destino.assign(lista.size(), nullptr);
    std::vector<std::vector<Nodo>> filas;
    for (size_t i = 0; i < lista.size(); ++i) {
      // Starts a new row every por_fila fields: five fields at two a row give rows of 2, 2 and 1.
      // The max keeps a zero setting from dividing by zero.
      if (i % size_t(std::max(1, por_fila)) == 0) filas.emplace_back();
      // A field without a column gets its position as a name, such as ETotal0; otherwise the name
      // is E plus the column.
      const QString nombre = lista[i].columna.isEmpty() ? prefijo + QString::number(i) : "E" + lista[i].columna;
      filas.back().push_back(etiqueta(lista[i].titulo));
      filas.back().push_back(campo(destino[i], nombre, {.solo_lectura = true, .monto = lista[i].monto}).estirar(1));
    }
    return filas;
  };
  std::vector<std::vector<Nodo>> filas_totales =
      rejilla_campos(fila_.totales, totales, fila_.totales_por_fila, "ETotal");
  const Opciones ro{.solo_lectura = true};
  // The header's fields, campos_por_fila captions a row in the kind's reading order; a field's column stretches, and a
  // field without caption shares the cell of the one before it.
  const size_t n = fila_.encabezado.size();
  // Three lists parallel to fila_.encabezado: each field has a widget in exactly one of them,
  // according to its edicion, and null in the other two. Code that walks them must test for null
  // or check edicion first.
  campos.assign(n, nullptr);
  fechas_.assign(n, nullptr);
  listas_.assign(n, nullptr);
  struct Celda {
    QString titulo;
    std::vector<Nodo> controles;
  };
  std::vector<Celda> celdas;
  const bool teclea = fila_.tecleo_encabezado != TecleoEncabezado::Ninguno;
  for (size_t i = 0; i < n; ++i) {
    const CampoVista& c = fila_.encabezado[i];
    const QString nombre = c.columna.isEmpty() ? "ECampo" + QString::number(i) : "E" + c.columna;
    // A text field is read-only unless its edicion is Texto and the kind allows typing in the
    // header. A field marked codigo is left writable whatever those two say.
    Nodo control_campo = c.edicion == EdicionCampo::Fecha ? fecha(fechas_[i], nombre)
                         : c.edicion == EdicionCampo::Bodega || c.edicion == EdicionCampo::Lista
                             ? lista(listas_[i], nombre)
                             : campo(campos[i], nombre,
                                     {.largo = c.largo,
                                      .solo_lectura = (c.edicion != EdicionCampo::Texto || !teclea) && !c.codigo,
                                      .codigo = c.codigo,
                                      .monto = c.monto});
    // With captions "Cliente:", "" and "Fecha:" this gives two cells, the first holding two
    // controls. An uncaptioned field at the very start has no cell to join and gets its own.
    if (c.titulo.isEmpty() && !celdas.empty())
      celdas.back().controles.push_back(control_campo.estirar(1));
    else
      celdas.push_back({c.titulo, {control_campo.estirar(1)}});
  }
  // The current line's fields under the grid, a row each.
  std::vector<std::vector<Nodo>> filas_bajo;
  // For each field one of these two lists gets the widget: the notes list for EdicionCampo::Nota,
  // the text list for the rest. They are merged into controles_bajo_lineas once the window is
  // built.
  std::vector<QLineEdit*> textos_bajo(fila_.bajo_lineas.size(), nullptr);
  std::vector<QPlainTextEdit*> notas_bajo(fila_.bajo_lineas.size(), nullptr);
  for (size_t i = 0; i < fila_.bajo_lineas.size(); ++i) {
    const CampoVista& c = fila_.bajo_lineas[i];
    const bool cambia = c.edicion == EdicionCampo::Texto;
    Nodo control_linea =
        c.edicion == EdicionCampo::Nota
            ? nuevo<QPlainTextEdit>(notas_bajo[i], "L" + c.columna,
                                    [](QPlainTextEdit* e) {
                                      e->setMaximumHeight(40);
                                      // Tab leaves the note instead of writing a tab into it, as
                                      // in the single-line fields.
                                      e->setTabChangesFocus(true);
                                    })
            : nuevo<QLineEdit>(textos_bajo[i], "L" + c.columna, [cambia](QLineEdit* e) { e->setReadOnly(!cambia); });
    filas_bajo.push_back({etiqueta(c.titulo), control_linea.estirar(1)});
  }
  std::vector<std::vector<Nodo>> filas_encabezado;
  for (size_t i = 0; i < celdas.size(); ++i) {
    // Counts cells, not fields, so a field that shares its neighbour's cell does not use up a
    // place in the row.
    if (i % size_t(std::max(1, fila_.campos_por_fila)) == 0) filas_encabezado.emplace_back();
    filas_encabezado.back().push_back(etiqueta(celdas[i].titulo));
    filas_encabezado.back().push_back(celdas[i].controles.size() == 1
                                          ? celdas[i].controles.front()
                                          : rejilla(std::vector<std::vector<Nodo>>{celdas[i].controles}).estirar(1));
  }

  // Creates the controls and fills the member pointers, so whatever touches a control has to come
  // after this call. Optional parts are built for each kind and hidden further down, which lets
  // the rest of the code use them without null checks. The node lists are moved in and are empty
  // afterwards.
  construir(
      this,
      columna(
          {
              fila({rejilla(std::move(filas_encabezado)).estirar(1), casilla(CImptos, "CImptos", "Imptos incluídos")}),
              panel("PCasillas", fila({estirar()}, 0)),
              panel(anulado, "anulado",
                    fila({etiqueta("ANULADO", {.puntos = 10, .negrita = true}), etiqueta(Label40, "Label40", {})})),
              control(GrDetentr->con_pie("CajaGrDetentr"), "CajaGrDetentr").estirar(1),
              fila({control(navegador, "PNavegador"), estirar()}),
              fila({etiqueta(LDescripcion, "LDescripcion", {}, {.negrita = true}).estirar(1),
                    etiqueta(LBodega, "LBodega", "Bodega:"), campo(ENomBod, "ENomBod", ro),
                    etiqueta(LRef, "LRef", fila_.titulo_referencia), campo(ERef, "ERef", ro)}),
              filas_bajo.empty() ? nada() : rejilla(std::move(filas_bajo)),
              fila({etiqueta(LObs, "LObs", "Observaciones:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                                    [](QPlainTextEdit* e) {
                                                                                      e->setReadOnly(true);
                                                                                      e->setMaximumHeight(40);
                                                                                      e->setFocusPolicy(Qt::NoFocus);
                                                                                    })
                                                                  .estirar(1)}),
              rejilla(std::move(filas_totales)),
              panel(AdvPanel3, "AdvPanel3",
                    columna({etiqueta(fila_.titulo_observacion, {.negrita = true}),
                             nuevo<QPlainTextEdit>(
                                 MemoObs, "MemoObs",
                                 [this](QPlainTextEdit* e) { e->setReadOnly(!fila_.observacion_en_pantalla); }),
                             fila({estirar(), boton(AdvGlowButton9, "AdvGlowButton9", fila_.boton_observacion)})})),
              etiqueta(LabAudit, "LabAudit", "Ult.modificación:"),
              panel(AdvPanel1, "AdvPanel1",
                    fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                          boton(SpeedButton2, "SpeedButton2", fila_.titulo_contabilidad),
                          boton(AdvGlowButton1, "AdvGlowButton1", "Replica Inv"), estirar(),
                          boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  // From here on the line fields are reached through one list in the order of fila_.bajo_lineas,
  // whatever their widget type.
  controles_bajo_lineas.assign(fila_.bajo_lineas.size(), nullptr);
  for (size_t i = 0; i < fila_.bajo_lineas.size(); ++i) {
    const QString columna = fila_.bajo_lineas[i].columna;
    if (QPlainTextEdit* e = notas_bajo[i]) {
      controles_bajo_lineas[i] = e;
      // textChanged also fires when the code sets the text, unlike textEdited on the single-line
      // fields; cambiar_linea ignores it then because mostrando_ is raised.
      connect(e, &QPlainTextEdit::textChanged, this,
              [this, e, columna] { proteger([&] { cambiar_linea(columna, e->toPlainText()); }); });
    } else if (const auto& clase = fila_.bajo_lineas[i].clase_monto) {
      // An amount goes into the line only as a value of its class; a text that is none (or none at all) is refused
      // on leaving the field and by F2, before anything is stored.
      QLineEdit* e = textos_bajo[i];
      controles_bajo_lineas[i] = e;
      // Created with the first amount field only. A null pointer therefore means the kind has no
      // amounts here, and SpeedButton1Click tests for that.
      if (!montos_bajo_lineas) montos_bajo_lineas = new CamposMonto(this);
      QString nombre = fila_.bajo_lineas[i].titulo.trimmed();
      if (nombre.endsWith(':')) nombre.chop(1);
      montos_bajo_lineas->agregar(e, *clase, nombre, true);
      connect(e, &QLineEdit::textEdited, this, [this, columna, clase = *clase, nombre](const QString& t) {
        proteger([&] {
          const LecturaMonto l = lea_monto_campo(clase, nombre, t);
          // A text that gives no value is not written: the line keeps the last valid amount while
          // the field shows what was typed.
          if (!l.valor) return;
          // What is being typed stays as typed ("1,000" is the line's 1000).
          const Mientras m(tecleando_monto_);
          cambiar_linea(columna, QVariant::fromValue(*l.valor));
        });
      });
      connect(e, &QLineEdit::editingFinished, this, [this, e] {
        // A valid amount is already in the line from typing, so the reading on leaving the field
        // is for its check and its result is not used. It is skipped for read-only fields and
        // while a refusal of this field is under way.
        if (montos_bajo_lineas->rechazando(e) || e->isReadOnly()) return;
        bool ok = true;
        montos_bajo_lineas->lea(e, ok);
      });
    } else {
      controles_bajo_lineas[i] = textos_bajo[i];
      connect(textos_bajo[i], &QLineEdit::textEdited, this,
              [this, columna](const QString& t) { proteger([&] { cambiar_linea(columna, t); }); });
    }
  }
  // The kind's own fields under the grid take the place of this standard row. mostrar_linea still
  // writes to the hidden controls, which does no harm.
  if (!fila_.bajo_lineas.empty())
    for (QWidget* w : std::initializer_list<QWidget*>{LDescripcion, LBodega, ENomBod, LRef, ERef}) w->hide();
  if (!fila_.con_bodega)
    for (QWidget* w : std::initializer_list<QWidget*>{LBodega, ENomBod}) w->hide();
  if (fila_.columna_observaciones.isEmpty() || !fila_.panel_observaciones)
    for (QWidget* w : std::initializer_list<QWidget*>{LObs, EObs}) w->hide();
  if (fila_.titulo_referencia.isEmpty())
    for (QWidget* w : std::initializer_list<QWidget*>{LRef, ERef}) w->hide();
  // When the current cell lands on the leftmost visible column, it is moved to the next visible
  // one in the same row. Positions are visual because FormCreate reorders the columns.
  // setCurrentIndex fires this signal again, but that second call returns at once since the new
  // column is no longer the first. With a single visible column the cell stays where it is.
  if (fila_.salta_primera_columna)
    connect(GrDetentr->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
      QHeaderView* h = GrDetentr->horizontalHeader();
      if (!i.isValid() || h->visualIndex(i.column()) != primera_columna_visible()) return;
      for (int v = h->visualIndex(i.column()) + 1; v < h->count(); ++v)
        if (const int l = h->logicalIndex(v); !GrDetentr->isColumnHidden(l)) {
          GrDetentr->setCurrentIndex(i.siblingAtColumn(l));
          return;
        }
    });
  // The kind's check boxes beside "Imptos incluídos", read-only as it is.
  auto* pcasillas = findChild<QFrame*>("PCasillas");
  for (size_t i = 0; i < fila_.casillas.size(); ++i) {
    auto* c = new QCheckBox(fila_.casillas[i].titulo, pcasillas);
    c->setObjectName("C" + fila_.casillas[i].columna);
    c->setEnabled(false);
    // Inserted at index i, ahead of the stretch the panel was built with, so the boxes keep the
    // kind's order and stay to the left.
    static_cast<QBoxLayout*>(pcasillas->layout())->insertWidget(int(i), c);
    casillas.push_back(c);
  }
  pcasillas->setVisible(!casillas.empty());
  // The line panel of F5: the current line's fields, read-only, over the window.
  if (!fila_.panel_linea.empty()) {
    // Exists only when the kind lists fields for it, so a non-null PanelLinea also guarantees that
    // campos_linea has a first element, on which F5 relies.
    PanelLinea = new QFrame(this);
    PanelLinea->setObjectName("PanelLinea");
    PanelLinea->setFrameShape(QFrame::StyledPanel);
    std::vector<std::vector<Nodo>> filas_panel;
    campos_linea.assign(fila_.panel_linea.size(), nullptr);
    for (size_t i = 0; i < fila_.panel_linea.size(); ++i) {
      filas_panel.push_back({etiqueta(fila_.panel_linea[i].titulo),
                             nuevo<QLineEdit>(campos_linea[i], "L" + fila_.panel_linea[i].columna, [](QLineEdit* e) {
                               e->setReadOnly(true);
                             }).estirar(1)});
    }
    construir_capa(PanelLinea, columna({rejilla(std::move(filas_panel))}));
  }
  EBodega = nullptr;
  controles.assign(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    // Merges the three lists into one widget per header field, in the order of fila_.encabezado.
    controles[i] = campos[i]    ? static_cast<QWidget*>(campos[i])
                   : fechas_[i] ? static_cast<QWidget*>(fechas_[i])
                                : static_cast<QWidget*>(listas_[i]);
    if (fila_.encabezado[i].columna == "NOMBODEGA") EBodega = campos[i];
    // A Lista field only displays its value, so it is disabled and gets no change handler.
    if (listas_[i] && fila_.encabezado[i].edicion == EdicionCampo::Lista) listas_[i]->setEnabled(false);
    // One warehouse dataset serves all the header's warehouse lists. Without such a field CBodega
    // stays null, which mostrar_encabezado and FormClose check.
    if (listas_[i] && fila_.encabezado[i].edicion == EdicionCampo::Bodega && !CBodega) {
      CBodega = new ClientDataSet("CBodega", this);
      CBodega->set_conexion(&fdm->Ketrova);
      CBodega->set_sql("SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_COD");
    }
  }
  // The kind's own buttons stand before "Esc:Salir".
  auto* barra = static_cast<QBoxLayout*>(AdvPanel1->layout());
  for (const BotonVista& b : fila_.botones) {
    auto* boton_kind = new QPushButton(b.texto, AdvPanel1);
    boton_kind->setObjectName(b.nombre);
    // Enter belongs to the fields, also when the view runs modally: never a default button.
    boton_kind->setAutoDefault(false);
    // The bar ends with a stretch and "Esc:Salir", so two from the end is just before the stretch.
    // With the five items built above, the first button goes in at 3 and the next at 4, keeping
    // the kind's order.
    barra->insertWidget(barra->count() - 2, boton_kind);
    botones.push_back(boton_kind);
    // The action is copied into the handlers, so they do not depend on the loop's reference b.
    const auto accion = b.accion;
    al_pulsar(boton_kind, [this, accion] { accion(*this); });
    if (b.tecla != Qt::Key_unknown && b.tecla != Qt::Key(0))
      teclas->agregar(b.tecla, [this, accion] { accion(*this); });
  }
  CImptos->setEnabled(fila_.impuestos_en_pantalla);
  CImptos->setVisible(!fila_.columna_impuestos.isEmpty());
  anulado->hide();
  // Needs the finished grid, and has to exist before any change handler runs, since those ask
  // marco whether the document is open.
  marco = new MarcoVista(this, fila_.vista, GrDetentr);
  marco->lineas_a_la_vista(5);
  marco->flotante(AdvPanel3);
  if (PanelLinea) {
    marco->flotante(PanelLinea);
    marco->ocultar_al_salir(PanelLinea);
  }

  // The focus test matters: with the line panel open but the focus elsewhere in the window, F2
  // still prints.
  teclas->agregar(Qt::Key_F2, [this] {
    // F2 in the line panel closes it; elsewhere it prints.
    if (PanelLinea && PanelLinea->isVisible() && PanelLinea->isAncestorOf(QApplication::focusWidget())) {
      marco->ocultar_primero({PanelLinea});
      return;
    }
    SpeedButton1Click();
  });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  // A kind without a posting function loses the button and gets no F11; one that has it may still
  // do without the key.
  if (!fila_.contable.contabilice)
    SpeedButton2->hide();
  else if (fila_.tecla_contabilidad)
    teclas->agregar(Qt::Key_F11, [this] { SpeedButton2Click(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  // With Shift held, whatever else is held with it.
  for (const Qt::KeyboardModifiers m :
       {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier,
        Qt::ShiftModifier | Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier})
    teclas->agregar(Qt::Key_F6, m, [this] {
      if (!CEntradaDet->vacio()) marco->datos_adicionales(CEntradaDet->texto("ARTI_COD").trimmed());
    });
  al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  al_pulsar(AdvGlowButton9, [this] { AdvGlowButton9Click(); });
  al_pulsar(SBSalir, [this] { cerrar(); });
  // Moving to another line refreshes everything that depends on the current one.
  CEntradaDet->despues_desplazar = [this](ClientDataSet&) { mostrar_linea(); };
  if (!fila_.bajo_lineas.empty()) {
    // Brings a value the line received elsewhere, for instance in the grid, into the fields under
    // it. The two flags break the circle: mostrando_ while those fields are being filled,
    // tecleando_monto_ while an amount is typed, which would otherwise be rewritten under the
    // cursor.
    for (auto senal : {&ClientDataSet::fila_cambiada, &ClientDataSet::posicion_cambiada})
      connect(CEntradaDet, senal, this, [this](int) {
        if (!mostrando_ && !tecleando_monto_) mostrar_bajo_lineas();
      });
    connect(CEntradaDet, &ClientDataSet::estructura_cambiada, this, [this] {
      if (!mostrando_) mostrar_bajo_lineas();
    });
  }

  // The changes the kind allows on screen go into the rows the view holds, never further.
  for (size_t i = 0; i < n; ++i) {
    const QString columna = fila_.encabezado[i].columna;
    if (QDateEdit* f = fechas_[i])
      connect(f, &QDateEdit::dateChanged, this, [this, f, columna](const QDate& d) {
        // The earliest date means "no date" only in a field that mostrar_encabezado set up for an
        // empty value, recognisable by its special text. There 1900-01-01 is stored as null; in a
        // field without that text the earliest date counts as a real one.
        const bool vacia = !f->specialValueText().isEmpty() && d == f->minimumDate();
        proteger([&] { cambiar_encabezado(columna, vacia ? QVariant() : QVariant(d)); });
      });
    if (QComboBox* l = listas_[i]; l && fila_.encabezado[i].edicion == EdicionCampo::Bodega)
      connect(l, &QComboBox::currentIndexChanged, this,
              [this, l, columna](int) { proteger([&] { cambiar_encabezado(columna, l->currentData()); }); });
  }
  for (size_t i = 0; i < n; ++i) {
    const CampoVista& c = fila_.encabezado[i];
    // The test on edicion has to come first: for date and list fields campos[i] is null. Read-only
    // fields are passed over because nobody can type in them.
    if (c.edicion != EdicionCampo::Texto || campos[i]->isReadOnly()) continue;
    QLineEdit* e = campos[i];
    if (!c.clase_monto) {
      connect(e, &QLineEdit::textEdited, this,
              [this, columna = c.columna](const QString& t) { proteger([&] { cambiar_encabezado(columna, t); }); });
      continue;
    }
    // An amount goes into the header only as a value of its class, named by its caption when it is none.
    if (!montos_encabezado) montos_encabezado = new CamposMonto(this);
    QString titulo = c.titulo.trimmed();
    if (titulo.endsWith(':')) titulo.chop(1);
    montos_encabezado->agregar(e, *c.clase_monto, titulo);
    connect(e, &QLineEdit::textEdited, this,
            [this, columna = c.columna, clase = *c.clase_monto, titulo](const QString& t) {
              proteger([&] {
                const LecturaMonto l = lea_monto_campo(clase, titulo, t);
                // A refused text leaves the header as it was. A text that is not refused but gives
                // no value, as an emptied field can, stores a null; the amounts under the lines
                // differ here and keep their last value.
                if (!l.rechazo.isEmpty()) return;
                cambiar_encabezado(columna, l.valor ? QVariant::fromValue(*l.valor) : QVariant());
              });
            });
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      // setText clears the modified mark, so passing through a field nobody typed in checks
      // nothing.
      if (!e->isModified() || montos_encabezado->rechazando(e)) return;
      bool ok = true;
      montos_encabezado->lea(e, ok);
    });
  }
  // toggled fires for setChecked too; during mostrar_encabezado the change is ignored in
  // cambiar_encabezado.
  connect(CImptos, &QCheckBox::toggled, this, [this](bool marcada) {
    proteger([&] { cambiar_encabezado(fila_.columna_impuestos, marcada ? "S" : "N"); });
  });
  connect(MemoObs, &QPlainTextEdit::textChanged, this, [this] {
    // Covers the filling by F5, which sets the text with mostrando_ raised. Without the test, just
    // opening the panel would put the line into editing.
    if (mostrando_ || !fila_.observacion_en_pantalla || CEntradaDet->vacio()) return;
    proteger([&] {
      CEntradaDet->editar();
      CEntradaDet->set_valor(fila_.columna_observacion, MemoObs->toPlainText());
    });
  });
}

// The single way from a header control to its row. It does nothing while the code is filling the
// controls or before marco has opened the document, so signals fired during construction are
// harmless. The change stays in the dataset's row; nothing is posted here.
void VistaDocumento::cambiar_encabezado(const QString& columna, const QVariant& valor) {
  if (mostrando_ || !marco->abierto()) return;
  CEntrada->editar();
  CEntrada->set_valor(columna, valor);
}

// The line's counterpart of cambiar_encabezado. It also needs a current row, and starts editing
// only if the row is not being edited yet, so successive keystrokes belong to one edit.
void VistaDocumento::cambiar_linea(const QString& columna, const QVariant& valor) {
  if (mostrando_ || !marco->abierto() || CEntradaDet->vacio()) return;
  if (!CEntradaDet->editando()) CEntradaDet->editar();
  CEntradaDet->set_valor(columna, valor);
}

// Copies the current line into the fields under the grid and blanks them when there is no line. A
// field is touched only when its text differs, because setting it would throw the cursor back to
// the start in the middle of typing.
void VistaDocumento::mostrar_bajo_lineas() {
  const Mientras m(mostrando_);
  for (size_t i = 0; i < fila_.bajo_lineas.size(); ++i) {
    const QString t = CEntradaDet->vacio() || CEntradaDet->fila_actual() < 0
                          ? QString()
                          : texto_valor(CEntradaDet->valor(fila_.bajo_lineas[i].columna));
    // What is being typed stays as typed: only a value the line got elsewhere is shown again.
    if (auto* e = qobject_cast<QLineEdit*>(controles_bajo_lineas[i])) {
      if (e->text() != t) {
        e->setText(t);
        e->setCursorPosition(0);
      }
    } else if (auto* n = qobject_cast<QPlainTextEdit*>(controles_bajo_lineas[i]); n && n->toPlainText() != t) {
      n->setPlainText(t);
    }
  }
}

// Fills the header controls from the row in memory, with mostrando_ raised so that none of them
// writes back. It can run again at any time: lists are emptied before they are refilled.
void VistaDocumento::mostrar_encabezado() {
  const Mientras m(mostrando_);
  if (CBodega) CBodega->abrir();
  for (size_t i = 0; i < fila_.encabezado.size(); ++i) {
    const QString& columna = fila_.encabezado[i].columna;
    if (QLineEdit* c = campos[i]) {
      c->setText(texto_campo(fila_.encabezado[i], *CEntrada));
      c->setCursorPosition(0);
    } else if (QDateEdit* f = fechas_[i]) {
      const QDate d = CEntrada->valor(columna).toDate();
      if (d.isValid()) {
        f->setDate(d);
      } else {
        // An empty date shows blank: the earliest date stands for it.
        f->setMinimumDate(QDate(1900, 1, 1));
        f->setSpecialValueText(" ");
        f->setDate(f->minimumDate());
      }
    } else if (QComboBox* l = listas_[i]; l && fila_.encabezado[i].edicion == EdicionCampo::Lista) {
      l->clear();
      if (fila_.encabezado[i].items) l->addItems(fila_.encabezado[i].items(*this));
      // findText gives -1 for a value that is not among the items, and the list then shows no
      // selection.
      l->setCurrentIndex(int(l->findText(texto_campo(fila_.encabezado[i], *CEntrada))));
    } else if (QComboBox* l = listas_[i]) {
      l->clear();
      l->addItem(QString(), QVariant());
      for (int r = 0; r < CBodega->registros(); ++r)
        l->addItem(texto_valor(CBodega->valor(r, "BODE_NOM")).trimmed(),
                   texto_valor(CBodega->valor(r, "BODE_COD")).trimmed());
      // A code the warehouse table does not have gives -1, which the max turns into 0, the blank
      // entry. Codes are trimmed on both sides, since fixed-width columns come padded with blanks.
      l->setCurrentIndex(std::max(0, l->findData(texto(columna))));
    }
  }
  if (!fila_.columna_impuestos.isEmpty()) CImptos->setChecked(texto(fila_.columna_impuestos) == "S");
}

// Returns null when the kind has no button of that name, so callers must check.
QPushButton* VistaDocumento::boton(const QString& nombre) const {
  for (QPushButton* b : botones)
    if (b->objectName() == nombre) return b;
  return nullptr;
}

// The header value as plain text: trimmed, with dates as yyyy/MM/dd. Comparisons such as the "S"
// of the check boxes rely on the trimming.
QString VistaDocumento::texto(const QString& columna) const {
  const QVariant v = CEntrada->valor(columna);
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return texto_valor(v).trimmed();
}

// Loads the document; the order matters. marco->abrir opens the header and gives the id the line
// query needs, and if it fails the method returns false with the lines never opened. Column
// decimals and order come after the lines are open, and the screen is filled last.
bool VistaDocumento::FormCreate() {
  fdm->ConfigurarProviders(this);
  pintar_panel(AdvPanel1);
  replica_ = fdm->configuracion("INVENTARIO", "EXISTENCIAS",
                                "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS") == "SI";
  // Shown only for kinds that can replicate, and then either because the setting is SI or because
  // the kind asks for the button anyway.
  AdvGlowButton1->setVisible(bool(fila_.replica) && (replica_ || fila_.replica_visible));
  if (!marco->abrir(fila_.entrega(), CEntrada)) return false;
  CEntradaDet->set_parametros({marco->id()});
  GrDetentr->ocultos = marco->columnas_ocultas();
  CEntradaDet->abrir();
  // Quantities with the configured decimals (2, 3 or 4; four otherwise), money with two.
  bool ok = false;
  const int d = fdm->configuracion("INVENTARIO", "DOCUMENTOS", "NUMERO DE DECIMALES EN CANTIDADES").toInt(&ok);
  // A setting of "3" gives three decimals; "7", "abc" or an empty text give four. Columns with
  // decimalesof -1 are left as the dataset has them.
  const int cantidad = ok && d >= 2 && d <= 4 ? d : 4;
  for (const ColumnaVista& c : fila_.columnas)
    if (c.decimales != -1)
      CEntradaDet->campo(c.campo).decimales = c.decimales == kDecimalesCantidad ? cantidad : c.decimales;
  GrDetentr->aplicar_columnas();
  // Without the right to see the lines the whole grid box is hidden, not just its rows; the rest
  // of the document stays visible.
  if (const auto& d = fila_.derecho_lineas; d && !fdm->valide_acceso(d->modulo, d->opcion))
    findChild<QWidget*>("CajaGrDetentr")->hide();
  // The calculated columns come last in the dataset; the grid shows every column where the kind lists it.
  QHeaderView* cabecera = GrDetentr->horizontalHeader();
  const QStringList nombres = CEntradaDet->nombres_campos();
  int visual = 0;
  // With dataset fields A, B, T and the kind's order A, T, B, the sections move to visual places
  // 0, 1 and 2 in the kind's order. A column the dataset lacks is skipped and uses no place.
  for (const ColumnaVista& c : fila_.columnas)
    if (const int logica = int(nombres.indexOf(c.campo)); logica >= 0)
      cabecera->moveSection(cabecera->visualIndex(logica), visual++);

  mostrar_encabezado();
  llenar(fila_.totales, totales, *CEntrada);
  for (size_t i = 0; i < casillas.size(); ++i) casillas[i]->setChecked(texto(fila_.casillas[i].columna) == "S");
  if (!fila_.columna_observaciones.isEmpty()) EObs->setPlainText(CEntrada->texto(fila_.columna_observaciones));
  GrDetentr->nombre_archivo = fila_.archivo;
  LabAudit->setText((fila_.id_en_registro ? "ID:" + QString::number(marco->id()) + " " : QString()) +
                    "Registro: " + marco->marca_registro());
  if (marco->anulado()) {
    Label40->setText(fdm->razon_anulacion(fila_.vista.tipo, marco->id()));
    anulado->show();
  }
  // Raised before mostrar_linea, so that the kind's referencia_linea runs for the first line.
  // Scrolls that happen earlier, while the dataset opens, do not call it.
  abierta_ = true;
  mostrar_linea();
  return true;
}

QString VistaDocumento::texto_monto(const QVariant& v) {
  // A null amount shows as blank, which keeps it apart from a real zero.
  if (v.isNull() || !v.isValid()) return {};
  return decimal_de(v).toGrouped(2);
}

// lista and destino must run in parallel, with a widget in every slot. The cursor goes to the
// start so that a long text shows its beginning.
void VistaDocumento::llenar(const std::vector<CampoVista>& lista, const std::vector<QLineEdit*>& destino,
                            const ClientDataSet& ds) {
  for (size_t i = 0; i < lista.size(); ++i) {
    destino[i]->setText(texto_campo(lista[i], ds));
    destino[i]->setCursorPosition(0);
  }
}

// The first rule that applies decides: the kind's own function, then blank for a field without
// column, then the amount format, and last a date or trimmed text.
QString VistaDocumento::texto_campo(const CampoVista& c, const ClientDataSet& ds) const {
  if (c.valor) return c.valor(*this);
  if (c.columna.isEmpty()) return {};
  if (c.monto) return texto_monto(ds.valor(c.columna));
  const QVariant v = ds.valor(c.columna);
  return v.typeId() == QMetaType::QDate ? v.toDate().toString("yyyy/MM/dd") : texto_valor(v).trimmed();
}

// Shows header and totals again from the rows in memory, for use after code has changed them; the
// lines are not touched.
void VistaDocumento::mostrar_campos() {
  mostrar_encabezado();
  llenar(fila_.totales, totales, *CEntrada);
}

void VistaDocumento::mostrar_panel_linea() {
  if (!PanelLinea || CEntradaDet->vacio()) return;
  llenar(fila_.panel_linea, campos_linea, *CEntradaDet);
}

// The fields under the grid come first because they must be blanked even when there is no line.
// The rest returns in that case and keeps its last texts. The line panel is refreshed only while
// it is visible, as F5 fills it when it opens.
void VistaDocumento::mostrar_linea() {
  if (!fila_.bajo_lineas.empty()) mostrar_bajo_lineas();
  if (CEntradaDet->vacio() || CEntradaDet->fila_actual() < 0) return;
  LDescripcion->setText(CEntradaDet->texto(fila_.columna_descripcion).trimmed());
  if (fila_.con_bodega) ENomBod->setText(CEntradaDet->texto("NOMBOD").trimmed());
  if (PanelLinea && PanelLinea->isVisible()) mostrar_panel_linea();
  if (fila_.referencia_linea) {
    if (abierta_) ERef->setText(fila_.referencia_linea(*this));
    return;
  }
  // A line without article leaves "Ref:" as it was.
  const QString articulo = CEntradaDet->texto("ARTI_COD").trimmed();
  if (!articulo.isEmpty())
    ERef->setText(MarcoVista::referencia(articulo, CEntradaDet->texto(fila_.columna_codigo).trimmed()));
}

void VistaDocumento::FormActivate() { marco->enfocar_lineas(); }

// Goes by visual position, since the columns have been moved and the logical order no longer
// matches the screen. Returns -1 when all columns are hidden.
int VistaDocumento::primera_columna_visible() const {
  QHeaderView* h = GrDetentr->horizontalHeader();
  for (int v = 0; v < h->count(); ++v)
    if (!GrDetentr->isColumnHidden(h->logicalIndex(v))) return v;
  return -1;
}

// Without panel_observaciones the key does nothing, even if the kind has a line panel. Otherwise
// the line panel has priority, and only kinds without one use F5 to open and close the observation
// panel.
void VistaDocumento::F5() {
  if (!fila_.panel_observaciones) return;
  if (PanelLinea) {
    // The line panel shows again on every F5, with its first field in focus.
    mostrar_panel_linea();
    marco->mostrar(PanelLinea, campos_linea.front());
    return;
  }
  if (marco->ocultar_primero({AdvPanel3})) return;
  {
    const Mientras m(mostrando_);
    MemoObs->setPlainText(CEntradaDet->vacio() ? QString() : CEntradaDet->texto(fila_.columna_observacion));
  }
  marco->mostrar(AdvPanel3, MemoObs);
}

void VistaDocumento::AdvGlowButton9Click() { marco->ocultar_primero({AdvPanel3}); }

// Checks come before anything changes: the right to print, the amounts typed in header and lines,
// then the kind's own condition. Any of them can stop the printing.
void VistaDocumento::SpeedButton1Click() {
  if (const auto& d = fila_.derecho_impresion; d && !fdm->valide_acceso(d->modulo, d->opcion)) {
    if (d->avisa) mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return;
  }
  if (montos_encabezado && !montos_encabezado->revise()) return;
  if (montos_bajo_lineas && !montos_bajo_lineas->revise()) return;
  if (fila_.antes_de_imprimir && !fila_.antes_de_imprimir(*this)) return;
  QString& entrega = fila_.entrega_impresion();
  // The id is handed over through the kind's delivery text, which has to be set before the print
  // window is created. If no window comes, it is cleared so that the id does not stay behind for a
  // later opening.
  entrega = QString::number(marco->id());
  QWidget* w = crear_ventana(fila_.ventana_impresion, this);
  if (!w) {
    entrega.clear();
    return;
  }
  ejecutar_modal(w);
  if (fila_.cierra_tras_imprimir) close();
}

void VistaDocumento::SpeedButton2Click() {
  if (marco->anulado()) {
    // A cancelled document moved nothing: it has nothing to post.
    mostrar(kAnulado);
    return;
  }
  // Posting works on the header row in memory, so a date changed on screen is the one passed on.
  contabilizar_desde_vista(this, fila_.contable,
                           {int(marco->id()), texto("PREF_PRE"), CEntrada->valor(fila_.columna_fecha).toDate()});
}

void VistaDocumento::AdvGlowButton1Click() {
  // The button can be visible through replica_visible while the setting is off; the click then
  // does nothing.
  if (!replica_ || !fila_.replica) return;
  fila_.replica(marco->id());
}

void VistaDocumento::FormClose() {
  // When FormCreate failed to open the document there is nothing to close.
  if (!marco->abierto()) return;
  // What changed on screen goes with the rows.
  CEntrada->cerrar();
  CEntradaDet->cerrar();
  if (CBodega) CBodega->cerrar();
}

}  // namespace kv
