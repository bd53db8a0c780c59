// The main window's page: document screen, class settings with the field
// editor, the Word add-in screen and the update card. Talks to the core only
// through the command function of the bridge object; every text that comes
// from the core is put into the page as text, never as markup.
'use strict';

// ---------------------------------------------------------------- state

const state = {
  page: 'generate',
  classes: [],
  fields: [],
  values: {},
  computed: {},
  imageKeys: [],
  selected: null,
  appInfo: null,
  updateInfo: null,
  busy: false,
  loadingClass: false,
  generatedFolder: '',
  lastFormulaError: '',
};

const PAGE_META = {
  generate: ['Создание документа', 'Выберите класс документа и заполните значения полей'],
  settings: ['Настройки', 'Классы документов, шаблоны .docx и правила имён файлов'],
  addin: ['Надстройка Word', 'Панель полей и установка в Microsoft Word'],
};

const TYPE_OPTIONS = [
  ['text', 'Текст'],
  ['textarea', 'Многострочный текст'],
  ['date', 'Дата'],
  ['number', 'Число'],
  ['fio', 'ФИО'],
  ['computed', 'Вычисляемое'],
  ['formula', 'Формула'],
  ['choice', 'Выбор из списка'],
  ['image', 'Фото'],
];

const TRANSFORMS = [
  ['none', 'Без преобразования'],
  ['fio_genitive', 'ФИО в родительный падеж'],
  ['fio_dative', 'ФИО в дательный падеж'],
  ['fio_accusative', 'ФИО в винительный падеж'],
  ['date_russian', 'Дата: «29» сентября 2026 г.'],
  ['date_short', 'Дата: 29.09.2026'],
  ['sum_words', 'Сумма прописью'],
];

const FILENAME_SPECIALS = ['_class', '_date', '_time', '_token'];
const IMAGE_EXTENSIONS = ['jpg', 'jpeg', 'png', 'tif', 'tiff', 'bmp', 'webp'];

const BUSY_BUTTONS = [
  'refreshBtn', 'generateBtn', 'checkTemplateBtn', 'saveClassBtn', 'newClassBtn', 'deleteClassBtn',
  'addFieldBtn', 'scanBtn', 'demoBtn', 'installAddinBtn', 'openPanelBtn', 'uninstallAddinBtn',
];

// Timers of the screens.
let computeTimer = null;
let fieldSaveTimer = null;
let classSaveTimer = null;
let addinPollTimer = null;
let classSaveStateTimer = null;
let fieldsSaveStateTimer = null;

// Buttons of the add-in screen that its status keeps disabled.
const addinLocked = { openPanelBtn: false, uninstallAddinBtn: false };

// Field-row edits that a long operation kept from being saved, by field id;
// written back into their rows and saved when the operation ends.
const deferredRowEdits = new Map();

// The class whose parameters the settings form shows: its pending save goes
// to that class, whatever is selected by the time the save runs.
let formClassId = null;

// The class and field saves now running, so that finishing the pending
// saves also waits for a save that a timer has already started.
let classSaveRun = null;
let fieldSaveRun = null;

// Counts screen switches: a switch that waited for the saves gives way to
// a later one. The screen the latest switch asked for.
let navigation = 0;
let requestedPage = 'generate';

// The class selector had the focus when a long operation disabled it.
let selectorFocused = false;

// Keys of the document screen's values that the user entered (typed,
// chose or picked) since the class was loaded.
const typedKeys = new Set();

const UNAVAILABLE = 'Командный интерфейс приложения недоступен. Запустите Blanko через его окно на рабочем столе.';

const $ = (id) => document.getElementById(id);

// ---------------------------------------------------------------- bridge

function findInvoke() {
  const root = window.__BLANKO__;
  if (!root) return null;
  if (typeof root.invoke === 'function') return root.invoke.bind(root);
  if (root.core && typeof root.core.invoke === 'function') return root.core.invoke.bind(root.core);
  return null;
}

const invoke = findInvoke();

function call(cmd, args = {}) {
  if (!invoke) return Promise.reject(UNAVAILABLE);
  return invoke(cmd, args);
}

function errorText(error) {
  if (typeof error === 'string') return error;
  if (error && typeof error.message === 'string') return error.message;
  return String(error);
}

// ---------------------------------------------------------------- helpers

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// What the alert box shows now: '' or the kind of a value's alert
// ('formula', 'required'), which goes once the value is fixed.
let alertKind = '';

// Shows the text in the alert box and brings the box into view; an empty
// text hides it. isError is true for an error, 'warn' for a warning.
function showAlert(text, isError = false, kind = '') {
  const box = $('alert');
  box.textContent = text || '';
  box.scrollTop = 0;
  box.classList.toggle('error', isError === true);
  box.classList.toggle('warn', isError === 'warn');
  box.classList.toggle('hidden', !text);
  alertKind = text ? kind : '';
  if (text) box.scrollIntoView({ block: 'nearest' });
}

// An action that succeeded takes away what earlier ones reported.
function clearAlert() {
  showAlert('');
}

// Field edits that could not be saved and that the user has left or lost
// with a redraw: told at the end of the action that left them.
const unsavedNotices = [];

// Ends an action: an unsaved field edit it left is told, else the alert
// goes. Answers whether something was told.
function settleAlert() {
  if (unsavedNotices.length === 0) {
    clearAlert();
    return false;
  }
  showAlert(unsavedNotices.splice(0).join('\n'), true);
  return true;
}

// Resolves once the page has been drawn with what it holds now, so that a
// modal dialog opened next does not hide the latest changes behind it. A
// window that draws nothing (minimised) is waited for no longer than 100 ms.
function nextPaint() {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, 100);
    requestAnimationFrame(() => setTimeout(() => {
      clearTimeout(timer);
      resolve();
    }, 0));
  });
}

function applyButtonLocks() {
  for (const id of BUSY_BUTTONS) {
    const button = $(id);
    if (button) button.disabled = state.busy || Boolean(addinLocked[id]);
  }
  const select = $('classSelect');
  if (state.busy && document.activeElement === select) selectorFocused = true;
  select.disabled = state.busy || state.classes.length === 0;
  if (!select.disabled && selectorFocused) {
    selectorFocused = false;
    if (!document.activeElement || document.activeElement === document.body) select.focus();
  }
}

function setBusy(value) {
  state.busy = Boolean(value);
  applyButtonLocks();
  if (!state.busy && deferredRowEdits.size > 0) setTimeout(applyDeferredRowEdits, 0);
}

// Without the command function nothing but switching screens can work:
// every other button stays disabled.
function lockActions() {
  for (const button of document.querySelectorAll('button:not(.nav-btn[data-page])')) button.disabled = true;
  $('classSelect').disabled = true;
}

// Finishes the pending class-parameter save, then the pending field save,
// each waited for, also when its timer has already started it.
async function finishPendingSaves({ evenWhenBusy = false } = {}) {
  await flushClassSave();
  await flushFieldSave({ evenWhenBusy });
}

async function pickFile(name, extensions) {
  try {
    return await call('pick_file', { title: name, extensions });
  } catch (e) {
    showAlert('Не удалось выбрать файл: ' + errorText(e), true);
    return null;
  }
}

async function pickDirectory() {
  try {
    return await call('pick_folder');
  } catch (e) {
    showAlert('Не удалось выбрать папку: ' + errorText(e), true);
    return null;
  }
}

async function pickSave(defaultName, extensions) {
  try {
    return await call('pick_save', { defaultName, extensions });
  } catch (e) {
    showAlert('Не удалось открыть сохранение файла: ' + errorText(e), true);
    return null;
  }
}

function withExtension(path, extension) {
  if (String(path).toLowerCase().endsWith(String(extension).toLowerCase())) return path;
  return path + extension;
}

function isComputed(field) {
  if (field.fieldType === 'formula' || field.fieldType === 'computed') return true;
  return Boolean(field.transform) && field.transform !== 'none' && Boolean(field.sourceKey);
}

function selectedClass() {
  return state.classes.find((c) => c.id === state.selected) || null;
}

function fieldTitle(field) {
  return field.label || field.key;
}

function pad2(n) {
  return String(n).padStart(2, '0');
}

// The core names a field by its key ("Поле «amount»: …"); the user knows it
// by its label.
function withFieldLabels(text) {
  return String(text).replace(/([Пп]ол[ея]) «([^»]*)»/g, (whole, word, key) => {
    const field = state.fields.find((f) => f.key === key);
    return field && field.label ? word + ' «' + field.label + '»' : whole;
  });
}

// System messages about a folder or file that cannot be written, and what
// they mean for the user.
const WRITE_FAILURES = [
  [/permission denied|access is denied|operation not permitted/i, 'нет прав на запись'],
  [/read-only file system/i, 'диск доступен только для чтения'],
  [/not a directory/i, 'часть пути — файл, а не папка'],
  [/file exists/i, 'на месте папки уже есть файл'],
  [/no space left/i, 'на диске нет места'],
];

// A failed generation told as what the user can do; a folder that cannot
// be written is named with the way out.
function generationError(error, folder) {
  const text = errorText(error);
  const cause = text.startsWith('Не удалось создать ') ? text.slice(text.lastIndexOf(': ') + 2) : text;
  // The system's own words stand in brackets after the core's Russian ones.
  for (const [pattern, reason] of WRITE_FAILURES) {
    if (pattern.test(cause)) {
      return 'не удалось записать документ в папку «' + folder + '»: ' + reason +
        '. Выберите другую папку кнопкой «Обзор…» или проверьте права на эту.';
    }
  }
  return withFieldLabels(text);
}

// The catalogue refuses a second class of one name and a second field of
// one key in a class with SQLite's own words; these say what to do.
function classError(error, name) {
  const text = errorText(error);
  if (text.includes('UNIQUE constraint failed: classes.name')) {
    return 'класс с названием «' + name + '» уже есть. Введите другое название.';
  }
  return text;
}

function fieldError(error, key) {
  const text = errorText(error);
  if (text.includes('UNIQUE constraint failed: fields.class_id, fields.key')) {
    return 'ключ «' + key + '» уже есть у другого поля этого класса. Введите другой ключ.';
  }
  return text;
}

// ---------------------------------------------------------------- frame

// Shows a screen. Pending saves are finished first; when another switch
// comes meanwhile, the later one wins and this one ends. Answers whether
// this switch took place.
async function setPage(page) {
  const ticket = ++navigation;
  requestedPage = page;
  await finishPendingSaves();
  if (ticket !== navigation) return false;
  if (state.page === 'settings' && page !== 'settings') {
    noteClassRefusal();
    noteRefusedRows('они остаются в «Настройках», исправьте их там');
  }
  state.page = page;
  const meta = PAGE_META[page] || PAGE_META.generate;
  $('pageTitle').textContent = meta[0];
  $('pageSubtitle').textContent = meta[1];
  for (const section of document.querySelectorAll('.page')) {
    section.classList.toggle('hidden', section.id !== 'page-' + page);
  }
  for (const button of document.querySelectorAll('.nav-btn[data-page]')) {
    button.classList.toggle('active', button.dataset.page === page);
  }
  if (page === 'generate') {
    if (state.selected !== null) {
      await loadFields(state.selected, true);
    } else {
      renderGenerateForm();
    }
  } else if (page === 'settings') {
    renderSettings();
  } else if (page === 'addin') {
    call('start_addin_server').catch(() => {});
    await refreshAddin();
  }
  return true;
}

// Draws the settings from the state once the pending saves are finished,
// so that the redraw never brings back older stored values over an edit.
async function redrawSettings() {
  await finishPendingSaves();
  renderSettings();
}

async function loadFields(classId, preserveValues) {
  // Only what the user typed is kept; any other value follows the field's
  // default as it is stored now.
  const kept = {};
  if (preserveValues) {
    for (const key of typedKeys) {
      if (Object.prototype.hasOwnProperty.call(state.values, key)) kept[key] = state.values[key];
    }
  } else {
    typedKeys.clear();
  }
  const fields = await call('list_fields', { classId });
  let imageKeys = [];
  try {
    imageKeys = await call('image_keys', { classId });
  } catch (e) {
    imageKeys = [];
  }
  state.fields = Array.isArray(fields) ? fields : [];
  state.imageKeys = Array.isArray(imageKeys) ? imageKeys : [];
  state.values = {};
  state.computed = {};
  state.lastFormulaError = '';
  for (const field of state.fields) {
    if (isComputed(field)) continue;
    let value = Object.prototype.hasOwnProperty.call(kept, field.key)
      ? kept[field.key]
      : (field.defaultValue || '');
    if (field.fieldType === 'choice') {
      const options = field.options || [];
      if (!options.includes(value)) value = options.length > 0 ? options[0] : '';
    }
    state.values[field.key] = value;
  }
  updateStats();
  if (state.page === 'settings') {
    await redrawSettings();
  } else if (state.page === 'generate') {
    renderGenerateForm();
    compute(false);
    scheduleFilenameHint();
  }
}

// Selects a class. Refused while busy, when the selector shows the
// selected class again. Answers whether it left something in the alert. The page is busy from the start, so that nothing
// runs on the old class once the selector shows the new one.
async function selectClass(id) {
  if (state.busy) {
    updateClassSelect();
    return;
  }
  setBusy(true);
  try {
    await finishPendingSaves({ evenWhenBusy: true });
    state.selected = Number(id);
    updateClassSelect();
    await loadFields(state.selected, false);
    renderSettingsClassList();
    if (state.page === 'settings') renderSettings();
    updateStats();
    return settleAlert();
  } catch (e) {
    showAlert('Не удалось загрузить класс: ' + errorText(e), true);
    return true;
  } finally {
    setBusy(false);
  }
}

// The core's refusal of a catalogue file it cannot read as a database.
const DAMAGED_CATALOGUE = 'Файл каталога повреждён: ';

// Starts the page: answers whether it booted.
async function boot() {
  if (!invoke) {
    showAlert(UNAVAILABLE, true);
    lockActions();
    return false;
  }
  setBusy(true);
  let booted = false;
  // A screen the user picks while the page boots is the one it ends on.
  const bootTicket = navigation;
  try {
    await call('initialize_db');
    state.appInfo = await call('app_info');
    const classes = await call('list_classes');
    state.classes = Array.isArray(classes) ? classes : [];
    state.selected = state.classes.length > 0 ? state.classes[0].id : null;
    $('dbName').textContent = 'blanko.db';
    $('versionLine').textContent = 'Версия ' + ((state.appInfo && state.appInfo.version) || '');
    $('outputDir').value = (await call('default_output_dir')) || '';
    updateClassSelect();
    renderSettingsClassList();
    updateStats();
    if (state.selected !== null) await loadFields(state.selected, false);
    await setPage(navigation === bootTicket ? 'generate' : requestedPage);
    booted = true;
  } catch (e) {
    const text = errorText(e);
    if (text.startsWith(DAMAGED_CATALOGUE)) {
      showAlert('Ошибка запуска: ' + text + '\nЕго можно сохранить под новым именем рядом с ним ' +
        '(ничего не удаляется) и начать новый, пустой каталог.', true);
      $('damagedCatalogue').classList.remove('hidden');
    } else {
      showAlert('Ошибка запуска: ' + text, true);
    }
  } finally {
    setBusy(false);
  }
  if (booted) {
    setTimeout(async () => {
      try {
        await call('start_addin_server');
      } catch (e) {
        // the add-in screen shows the server's state
      }
      checkUpdate(false, false);
    }, 1200);
  }
  return booted;
}

// Keeps the damaged catalogue file under a new name, starts a new
// catalogue and boots on it.
async function setAsideCatalogue() {
  const button = $('setAsideCatalogueBtn');
  button.disabled = true;
  try {
    const kept = await call('set_aside_damaged_db');
    $('damagedCatalogue').classList.add('hidden');
    if (await boot()) {
      showAlert('Повреждённый файл каталога сохранён как «' + kept + '». Начат новый каталог.');
    }
  } catch (e) {
    showAlert('Не удалось начать новый каталог: ' + errorText(e), true);
  } finally {
    button.disabled = false;
  }
}

// ---------------------------------------------------------------- document screen

function updateClassSelect() {
  const select = $('classSelect');
  select.replaceChildren();
  if (state.classes.length === 0) {
    select.append(new Option('Классы не найдены', ''));
    select.disabled = true;
    select.title = '';
    return;
  }
  select.disabled = state.busy;
  for (const cls of state.classes) {
    const option = new Option(cls.name, String(cls.id));
    option.title = cls.name;
    option.selected = cls.id === state.selected;
    select.append(option);
  }
  const cls = selectedClass();
  select.title = cls ? cls.name : '';
}

function updateStats() {
  $('statClasses').textContent = String(state.classes.length);
  $('statFields').textContent = String(state.selected === null ? 0 : state.fields.length);
  const cls = selectedClass();
  $('statTemplate').textContent = cls && cls.templatePath ? 'Готов' : 'Не задан';
}

function emptyMessage(container, first, second) {
  container.replaceChildren(el('div', 'empty', first + '\n' + second));
}

function isPictureField(field) {
  if (field.fieldType === 'image') return true;
  if (field.fieldType !== 'text') return false;
  const key = String(field.key).toLowerCase();
  return state.imageKeys.some((k) => String(k).toLowerCase() === key);
}

function setValue(key, value) {
  state.values[key] = value;
  typedKeys.add(key);
  if (alertKind === 'required') recheckRequired();
  scheduleCompute();
  scheduleFilenameHint();
  scheduleValueCheck();
}

// The required fields without a value, in form order.
function missingRequired() {
  return state.fields.filter((field) => {
    if (!field.required) return false;
    const value = isComputed(field) ? state.computed[field.key] : state.values[field.key];
    return !String(value || '').trim();
  });
}

function requiredAlert(missing) {
  return 'Заполните обязательные поля: ' + missing.map(fieldTitle).join(', ');
}

// The alert about missing required fields follows what is filled in, and
// goes once nothing is missing.
function recheckRequired() {
  const missing = missingRequired();
  if (missing.length === 0) clearAlert();
  else showAlert(requiredAlert(missing), true, 'required');
}

// Puts the focus on the first of the fields that can take it: its box, or
// the button that fills it.
function focusField(fields) {
  for (const field of fields) {
    const index = state.fields.indexOf(field);
    const control = $('value-' + index);
    if (!control) continue;
    const target = control.readOnly ? control.parentElement.querySelector('button') : control;
    if (target) {
      target.focus();
      return;
    }
  }
}

function textInput(value, placeholder) {
  const input = el('input', 'input');
  input.type = 'text';
  input.value = value || '';
  if (placeholder) input.placeholder = placeholder;
  return input;
}

function fieldControl(field) {
  const box = el('div', 'control');
  const key = field.key;
  const options = field.options || [];
  if (field.fieldType === 'formula') {
    const result = el('div', 'result-box', state.computed[key] || '—');
    result.setAttribute('role', 'textbox');
    result.setAttribute('aria-readonly', 'true');
    result.dataset.resultKey = key;
    box.append(result);
  } else if (field.fieldType === 'computed') {
    const input = textInput(state.computed[key] || '');
    input.readOnly = true;
    input.tabIndex = -1;  // nothing to type here: Tab goes on to the next box
    input.dataset.computedKey = key;
    const again = el('button', 'btn icon', '↻');
    again.type = 'button';
    again.title = 'Пересчитать';
    again.addEventListener('click', () => compute(true));
    box.append(input, again);
  } else if (field.fieldType === 'choice' && options.length > 0) {
    const select = el('select', 'input');
    for (const option of options) select.append(new Option(option, option));
    select.value = options.includes(state.values[key]) ? state.values[key] : options[0];
    select.addEventListener('change', () => setValue(key, select.value));
    box.append(select);
  } else if (field.fieldType === 'choice') {
    const input = textInput('');
    input.readOnly = true;
    input.tabIndex = -1;
    box.append(input);
  } else if (isPictureField(field)) {
    const input = textInput(state.values[key], 'Путь к изображению');
    input.readOnly = true;
    input.tabIndex = -1;
    const browse = el('button', 'btn', 'Обзор…');
    browse.type = 'button';
    const clear = el('button', 'btn icon', '✕');
    clear.type = 'button';
    clear.title = 'Убрать фото';
    clear.setAttribute('aria-label', 'Убрать фото');
    clear.disabled = !input.value;
    browse.addEventListener('click', async () => {
      const path = await pickFile('Изображения', IMAGE_EXTENSIONS);
      if (path) {
        input.value = path;
        clear.disabled = false;
        setValue(key, path);
      }
    });
    clear.addEventListener('click', () => {
      input.value = '';
      clear.disabled = true;
      setValue(key, '');
      browse.focus();
    });
    box.append(input, browse, clear);
  } else if (field.fieldType === 'textarea') {
    const area = el('textarea', 'input');
    area.rows = 3;
    area.value = state.values[key] || '';
    area.addEventListener('input', () => setValue(key, area.value));
    box.append(area);
  } else if (field.fieldType === 'date') {
    const input = textInput(state.values[key], 'дд.мм.гггг');
    const now = new Date();
    const today = pad2(now.getDate()) + '.' + pad2(now.getMonth() + 1) + '.' + now.getFullYear();
    input.addEventListener('input', () => setValue(key, input.value));
    const todayButton = el('button', 'btn', 'Сегодня');
    todayButton.type = 'button';
    todayButton.addEventListener('click', () => {
      input.value = today;
      setValue(key, today);
    });
    box.append(input, todayButton);
  } else {
    const input = textInput(state.values[key]);
    input.addEventListener('input', () => setValue(key, input.value));
    box.append(input);
  }
  return box;
}

function renderGenerateForm() {
  const form = $('form');
  const count = state.fields.length;
  $('fieldCount').textContent = count === 0 ? '' : count + (count === 1 ? ' поле' : ' полей');
  if (state.selected === null) {
    emptyMessage(form, 'Выберите класс документа.', 'Если классов нет — создайте их в разделе «Настройки».');
    $('filenameHint').textContent = '';
    return;
  }
  if (count === 0) {
    emptyMessage(form, 'В этом классе пока нет полей.', 'Добавьте их в разделе «Настройки» или отсканируйте шаблон.');
    $('filenameHint').textContent = '';
    return;
  }
  const nodes = [];
  state.fields.forEach((field, index) => {
    const label = el('label', 'form-label', fieldTitle(field));
    if (field.required) label.append(el('span', 'required-mark', ' *'));
    label.id = 'value-label-' + index;
    const box = fieldControl(field);
    // The label names the field's control; a result box, which a label
    // cannot point at, refers to the label itself.
    const control = box.querySelector('input, select, textarea');
    if (control) {
      control.id = 'value-' + index;
      label.htmlFor = control.id;
    } else {
      for (const node of box.querySelectorAll('.result-box')) node.setAttribute('aria-labelledby', label.id);
    }
    nodes.push(label, box);
  });
  form.replaceChildren(...nodes);
  scheduleValueCheck();
}

function showComputedValues(values) {
  for (const node of document.querySelectorAll('[data-result-key]')) {
    const value = values[node.dataset.resultKey];
    if (value !== undefined) node.textContent = value || '—';
  }
  for (const node of document.querySelectorAll('[data-computed-key]')) {
    const value = values[node.dataset.computedKey];
    if (value !== undefined) node.value = value || '';
  }
}

function scheduleCompute() {
  clearTimeout(computeTimer);
  computeTimer = setTimeout(() => {
    computeTimer = null;
    compute(false);
  }, 160);
}

async function compute(manual) {
  const computedFields = state.fields.filter(isComputed);
  if (computedFields.length === 0) {
    state.computed = {};
    return;
  }
  try {
    const context = await call('compute_context', { fields: state.fields, values: state.values });
    const next = {};
    for (const field of computedFields) {
      next[field.key] = (context && context[field.key]) || '';
    }
    state.computed = next;
    showComputedValues(next);
    if (manual) {
      $('statusLine').textContent = 'Вычисляемые поля обновлены';
    } else if ($('statusLine').textContent.startsWith('Ошибка формулы: ')) {
      $('statusLine').textContent = 'Готов к работе';
    }
    // The value the formula stumbled on is fixed now.
    if (alertKind === 'formula') clearAlert();
    state.lastFormulaError = '';
  } catch (e) {
    const message = withFieldLabels(errorText(e));
    if (state.page === 'generate') $('statusLine').textContent = 'Ошибка формулы: ' + message;
    if (message !== state.lastFormulaError) {
      showAlert('Ошибка формулы: ' + message, true, 'formula');
      state.lastFormulaError = message;
    }
  }
}

// `work`, run once calls to the returned function have paused for `ms`.
function debounced(work, ms) {
  let timer = null;
  return () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      work();
    }, ms);
  };
}

// The file-name hint and the value marks follow typing once it pauses.
const scheduleFilenameHint = debounced(() => updateFilenameHint(), 180);

async function updateFilenameHint() {
  const hint = $('filenameHint');
  if (state.selected === null) {
    hint.textContent = '';
    return;
  }
  try {
    const name = await call('preview_filename', { classId: state.selected, values: state.values });
    hint.textContent = 'Файл: ' + name;
  } catch (e) {
    hint.textContent = '';
  }
}

// Values that generation would warn about (a date that does not read as
// one, a computed field whose source is missing) are marked beside their
// fields as the user types. The core judges them, so the marks and the
// document's warnings always agree.
let valueCheckRun = 0;

const scheduleValueCheck = debounced(() => checkValues(), 180);

async function checkValues() {
  const run = ++valueCheckRun;
  const fields = state.fields;
  if (state.selected === null || fields.length === 0) return;
  let problems;
  try {
    problems = await call('check_values', { fields, values: state.values });
  } catch (e) {
    return;  // the marks stay; generation names the problems all the same
  }
  if (run !== valueCheckRun || fields !== state.fields) return;
  const notes = new Map((Array.isArray(problems) ? problems : []).map((p) => [p.key, p.note]));
  fields.forEach((field, index) => markValue(index, notes.get(field.key) || ''));
}

// Shows `text` under the field's control, or takes the mark away when it
// is empty.
function markValue(index, text) {
  const control = $('value-' + index);
  if (!control) return;
  const box = control.closest('.control');
  let note = $('value-note-' + index);
  control.classList.toggle('invalid', Boolean(text));
  if (!text) {
    if (note) note.remove();
    control.removeAttribute('aria-invalid');
    control.removeAttribute('aria-describedby');
    return;
  }
  if (!note) {
    note = el('div', 'field-note');
    note.id = 'value-note-' + index;
    box.append(note);
  }
  note.textContent = text;
  control.setAttribute('aria-invalid', 'true');
  control.setAttribute('aria-describedby', note.id);
}

function folderOf(path) {
  const cut = Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  return cut > 0 ? path.slice(0, cut) : path;
}

async function generate() {
  if (state.selected === null) {
    showAlert('Сначала выберите класс документа.', true);
    return;
  }
  const cls = selectedClass();
  if (!cls || !cls.templatePath) {
    showAlert('Шаблон не найден. Укажите путь к .docx в «Настройках».', true);
    return;
  }
  const missing = missingRequired();
  if (missing.length > 0) {
    showAlert(requiredAlert(missing), true, 'required');
    focusField(missing);
    return;
  }
  const outputDir = $('outputDir').value.trim();
  if (!outputDir) {
    showAlert('Укажите папку сохранения.', true);
    return;
  }
  setBusy(true);
  try {
    await compute(true);
    const result = await call('generate_document', {
      classId: state.selected, values: state.values, outputDir,
    });
    $('statusLine').textContent = 'Сохранено: ' + result.output;
    $('filenameHint').textContent = 'Файл: ' + result.filename;
    state.generatedFolder = folderOf(result.output);
    $('openFolderBtn').classList.remove('hidden');
    showComputedValues(result.computed || {});
    const warnings = (result.warnings || []).map(withFieldLabels);
    const remarks = warnings.length > 0
      ? 'Документ сохранён, но есть замечания:' + warnings.map((w) => '\n• ' + w).join('')
      : '';
    if (remarks) showAlert(remarks);
    else clearAlert();
    await nextPaint();
    if (window.confirm('Документ сохранён:\n' + result.output + '\n\nОткрыть папку?')) {
      // The document is saved whatever happens here: a folder that will
      // not open is a warning, not a failed generation.
      try {
        await call('open_folder', { path: state.generatedFolder });
      } catch (e) {
        const reason = errorText(e).replace(/^Не удалось открыть «[^]*»: /, '');
        showAlert((remarks ? remarks + '\n\n' : '') + 'Документ сохранён, но папку открыть не удалось (' +
          reason + '). Откройте её сами: ' + state.generatedFolder, 'warn');
      }
    }
  } catch (e) {
    const message = generationError(e, outputDir);
    $('statusLine').textContent = 'Ошибка: ' + message;
    showAlert('Ошибка генерации: ' + message, true);
  } finally {
    setBusy(false);
  }
}

async function openGeneratedFolder() {
  if (!state.generatedFolder) return;
  try {
    await call('open_folder', { path: state.generatedFolder });
    clearAlert();
  } catch (e) {
    showAlert(errorText(e), true);
  }
}

// Reads the class list again and loads the selected class's fields; the
// selection moves to the first class when the selected one is gone.
async function reloadClasses() {
  const classes = await call('list_classes');
  state.classes = Array.isArray(classes) ? classes : [];
  if (!state.classes.some((c) => c.id === state.selected)) {
    state.selected = state.classes.length > 0 ? state.classes[0].id : null;
  }
  updateClassSelect();
  renderSettingsClassList();
  if (state.selected !== null) {
    await loadFields(state.selected, false);
  } else {
    clearClassData();
    renderGenerateForm();
  }
}

async function refreshAndClear() {
  await finishPendingSaves();
  setBusy(true);
  try {
    await reloadClasses();
    updateStats();
    $('statusLine').textContent = 'Форма очищена — можно заполнять новый документ';
    settleAlert();
  } catch (e) {
    showAlert('Не удалось обновить: ' + errorText(e), true);
  } finally {
    setBusy(false);
  }
}

function clearClassData() {
  state.fields = [];
  state.values = {};
  state.computed = {};
}

// ---------------------------------------------------------------- settings: classes

function renderSettingsClassList() {
  const list = $('classList');
  if (state.classes.length === 0) {
    emptyMessage(list, 'Классов пока нет.', 'Нажмите «+ Новый».');
    return;
  }
  const items = state.classes.map((cls) => {
    const item = el('button', 'class-item', cls.name);
    item.type = 'button';
    item.classList.toggle('active', cls.id === state.selected);
    item.addEventListener('click', () => selectClass(cls.id));
    return item;
  });
  list.replaceChildren(...items);
}

function renderSettings() {
  noteClassRefusal();
  const cls = selectedClass();
  formClassId = cls ? cls.id : null;
  if (!cls) {
    for (const id of ['className', 'classDescription', 'classTemplate', 'classPattern']) $(id).value = '';
    $('classToken').checked = false;
    emptyMessage($('fieldList'), 'Класс не выбран.', '');
    $('filenamePreview').textContent = '';
    $('patternInserter').selectedIndex = 0;
    return;
  }
  state.loadingClass = true;
  try {
    $('className').value = cls.name || '';
    $('classDescription').value = cls.description || '';
    $('classTemplate').value = cls.templatePath || '';
    $('classPattern').value = cls.filenamePattern || '';
    $('classToken').checked = Boolean(cls.addToken);
    $('classSaveState').textContent = '';
    $('classSaveState').classList.remove('failed');
    setFieldsSaveState('Изменения сохраняются автоматически');
    fillPatternInserter();
    updateFilenamePreview();
    renderFieldRows();
  } finally {
    state.loadingClass = false;
  }
}

function fillPatternInserter() {
  const select = $('patternInserter');
  const first = new Option('Вставить поле…', '');
  const keys = state.fields.map((f) => f.key).concat(FILENAME_SPECIALS);
  select.replaceChildren(first, ...keys.map((key) => new Option('{{ ' + key + ' }}', key)));
  select.selectedIndex = 0;
}

function insertIntoPattern(key) {
  const box = $('classPattern');
  let rule = box.value;
  if (rule && !rule.endsWith('_')) rule += '_';
  box.value = rule + '{{ ' + key + ' }}';
  $('patternInserter').selectedIndex = 0;
  updateFilenamePreview();
  scheduleClassSave();
}

function sanitizeName(text) {
  let name = String(text).replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_');
  name = name.replace(/\s+/g, ' ').trim().replace(/[\s.]+$/, '');
  return name || 'document';
}

function updateFilenamePreview() {
  const cls = selectedClass();
  const storedName = cls ? cls.name || '' : '';
  const rule = $('classPattern').value.trim() || storedName || 'Документ';
  const className = $('className').value.trim() || storedName;
  const now = new Date();
  const specials = {
    _class: className,
    _date: now.getFullYear() + '-' + pad2(now.getMonth() + 1) + '-' + pad2(now.getDate()),
    _time: pad2(now.getHours()) + '-' + pad2(now.getMinutes()),
    _token: 'a3f2',
  };
  const keys = new Set(state.fields.map((f) => f.key));
  const filled = rule.replace(/\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\}/g, (whole, key) => {
    if (Object.prototype.hasOwnProperty.call(specials, key) && specials[key]) return specials[key];
    return keys.has(key) ? '[' + key + ']' : '';
  });
  let name = sanitizeName(filled);
  if ($('classToken').checked) name += '_a3f2';
  $('filenamePreview').textContent = 'Пример: ' + name + '.docx';
}

function onClassParamInput() {
  updateFilenamePreview();
  scheduleClassSave();
}

function scheduleClassSave() {
  if (state.loadingClass || state.selected === null || formClassId === null) return;
  $('classSaveState').textContent = 'Автосохранение…';
  $('classSaveState').classList.remove('failed');
  clearTimeout(classSaveTimer);
  classSaveTimer = setTimeout(() => {
    classSaveTimer = null;
    saveClassParams(true);
  }, 650);
}

async function flushClassSave() {
  if (classSaveTimer !== null) {
    clearTimeout(classSaveTimer);
    classSaveTimer = null;
    await saveClassParams(true);
  } else if (classSaveRun !== null) {
    await classSaveRun;
  }
}

function flashSaveState(id, text, ms, after) {
  const node = $(id);
  node.textContent = text;
  node.classList.remove('failed');
  const timerName = id === 'classSaveState' ? 'class' : 'fields';
  const timer = setTimeout(() => {
    if (node.textContent === text) node.textContent = after;
  }, ms);
  if (timerName === 'class') {
    clearTimeout(classSaveStateTimer);
    classSaveStateTimer = timer;
  } else {
    clearTimeout(fieldsSaveStateTimer);
    fieldsSaveStateTimer = timer;
  }
}

function setFieldsSaveState(text, failed = false) {
  clearTimeout(fieldsSaveStateTimer);
  $('fieldsSaveState').textContent = text;
  $('fieldsSaveState').classList.toggle('failed', failed);
}

function saveClassParams(silent) {
  const run = storeClassParams(silent);
  classSaveRun = run;
  run.finally(() => {
    if (classSaveRun === run) classSaveRun = null;
  });
  return run;
}

// Stores the form's parameters for the class the form shows.
async function storeClassParams(silent) {
  clearTimeout(classSaveTimer);
  classSaveTimer = null;
  const cls = state.classes.find((c) => c.id === formClassId);
  if (!cls) return;
  const name = $('className').value.trim();
  if (!name) {
    classRefusal = 'название не может быть пустым.';
    if (!silent) showAlert('Название класса не может быть пустым.', true);
    return;
  }
  const params = {
    id: cls.id,
    name,
    description: $('classDescription').value.trim(),
    templatePath: $('classTemplate').value.trim(),
    filenamePattern: $('classPattern').value.trim(),
    addToken: $('classToken').checked,
  };
  try {
    await call('update_class', params);
    Object.assign(cls, params);
    const classes = await call('list_classes');
    state.classes = Array.isArray(classes) ? classes : state.classes;
    updateClassSelect();
    renderSettingsClassList();
    updateStats();
    classRefusal = '';
    flashSaveState('classSaveState', '✓ Сохранено', 1800, '');
    if (!silent) showAlert('Параметры класса сохранены.');
  } catch (e) {
    classRefusal = classError(e, name);
    $('classSaveState').textContent = 'Не сохранено: ' + classRefusal;
    $('classSaveState').classList.add('failed');
    if (!silent) showAlert('Не удалось сохранить класс: ' + classRefusal, true);
  }
}

// Why the parameters in the form could not be stored, or ''.
let classRefusal = '';

// The form's refused parameters are left (another screen) or drawn over
// (the stored class): told at the end of the action.
function noteClassRefusal() {
  if (!classRefusal) return;
  const cls = state.classes.find((c) => c.id === formClassId);
  unsavedNotices.push('Параметры класса' + (cls ? ' «' + cls.name + '»' : '') +
    ' не сохранены, правка отменена: ' + classRefusal);
  classRefusal = '';
}

async function browseTemplate() {
  const path = await pickFile('Word', ['docx']);
  if (path) {
    $('classTemplate').value = path;
    onClassParamInput();
  }
}

async function newClass() {
  await finishPendingSaves();
  const answer = window.prompt('Название нового класса:');
  if (answer === null || !answer.trim()) return;
  setBusy(true);
  let id;
  try {
    id = await call('create_class', { name: answer.trim() });
    const classes = await call('list_classes');
    state.classes = Array.isArray(classes) ? classes : [];
  } catch (e) {
    showAlert('Не удалось создать класс: ' + classError(e, answer.trim()), true);
    return;
  } finally {
    setBusy(false);
  }
  const told = await selectClass(id);
  try {
    await setPage('settings');
  } catch (e) {
    showAlert('Не удалось загрузить класс: ' + errorText(e), true);
  }
  renderSettingsClassList();
  if (!told) showAlert('Класс создан.');
}

async function deleteClass() {
  const cls = selectedClass();
  if (!cls) return;
  if (!window.confirm('Удалить класс «' + cls.name + '» и все его поля?')) return;
  await finishPendingSaves();
  setBusy(true);
  try {
    await call('delete_class', { id: cls.id });
    await reloadClasses();
    renderSettings();
    updateStats();
    // What could not be saved of the deleted class is gone with it.
    unsavedNotices.length = 0;
    showAlert('Класс удалён.');
  } catch (e) {
    showAlert('Не удалось удалить класс: ' + errorText(e), true);
  } finally {
    setBusy(false);
  }
}

async function scanCurrentTemplate() {
  if (state.selected === null) {
    showAlert('Сначала выберите класс.', true);
    return;
  }
  await finishPendingSaves();
  const cls = selectedClass();
  let path = '';
  if (state.page === 'settings' && $('classTemplate').value) path = $('classTemplate').value;
  else path = (cls && cls.templatePath) || '';
  path = path.trim();
  if (!path) {
    showAlert('В классе не задан путь к шаблону.', true);
    return;
  }
  setBusy(true);
  try {
    const summary = await call('scan_template', { classId: state.selected, path });
    const classes = await call('list_classes');
    state.classes = Array.isArray(classes) ? classes : state.classes;
    updateClassSelect();
    renderSettingsClassList();
    await loadFields(state.selected, state.page === 'generate');
    const lines = [
      'Найдено плейсхолдеров: ' + summary.found,
      'Добавлено новых: ' + summary.added,
      'Пропущено существующих: ' + summary.skipped,
    ];
    const optional = [
      ['Названий из справочника: ', summary.namedFromCatalog],
      ['Обновлено названий: ', summary.updatedLabels],
      ['Вычисляемых настроено: ', summary.autoConfigured],
      ['Изображений-заглушек: ', summary.imageCount],
      ['Шаблон имени: ', summary.pattern],
    ];
    for (const [label, value] of optional) {
      if (value) lines.push(label + value);
    }
    showAlert(lines.join('\n'));
  } catch (e) {
    showAlert('Ошибка сканирования: ' + errorText(e), true);
  } finally {
    setBusy(false);
  }
}

async function createDemoTemplate() {
  if (state.selected === null) return;
  let path = await pickSave('demo_template.docx', ['docx']);
  if (!path) return;
  path = withExtension(path, '.docx');
  setBusy(true);
  try {
    const written = await call('create_demo_template', { path });
    $('classTemplate').value = written;
    await saveClassParams(true);
    updateFilenamePreview();
    showAlert('Шаблон создан:\n' + written + '\n\nТеперь нажмите «Сканировать шаблон».');
  } catch (e) {
    showAlert('Не удалось создать шаблон: ' + errorText(e), true);
  } finally {
    setBusy(false);
  }
}

// ---------------------------------------------------------------- settings: field rows

function selectOf(pairs, value, className) {
  const select = el('select', 'input ' + (className || ''));
  for (const [v, label] of pairs) select.append(new Option(label, v));
  select.value = pairs.some(([v]) => v === value) ? value : pairs[0][0];
  return select;
}

function rowInput(className, value, placeholder) {
  const input = textInput(value, placeholder);
  input.className = 'input ' + className;
  return input;
}

function smallButton(text, title) {
  const button = el('button', 'btn small', text);
  button.type = 'button';
  if (title) button.title = title;
  return button;
}

// A control of a field row under its caption; the caption names it.
function captioned(caption, control, className) {
  const cell = el('label', 'cell' + (className ? ' ' + className : ''));
  cell.append(el('span', 'cell-caption', caption), control);
  return cell;
}

// The source list of a computed field: the other fields of the class, and
// a stored source that no field has, shown as such so that it can be
// replaced.
function fillSourceList(select, ownKey, value) {
  const options = [new Option('— выберите поле —', '')];
  for (const f of state.fields) {
    if (f.key === ownKey) continue;
    options.push(new Option(f.label && f.label !== f.key ? f.key + ' — ' + f.label : f.key, f.key));
  }
  if (value && !options.some((o) => o.value === value)) {
    options.push(new Option(value + ' — нет такого поля', value));
  }
  select.replaceChildren(...options);
  select.value = value || '';
}

// Brings the source lists of the rows shown up to the stored fields.
function refreshSourceLists() {
  for (const row of fieldRows()) {
    const select = part(row, 'source');
    const stored = state.fields.find((f) => String(f.id) === row.dataset.id);
    fillSourceList(select, stored ? stored.key : '', select.value);
  }
}

function fillFormulaInserter(select, ownKey) {
  const first = new Option('Вставить поле…', '');
  const options = state.fields
    .filter((f) => f.key !== ownKey)
    .map((f) => new Option(f.label && f.label !== f.key ? f.key + ' — ' + f.label : f.key, f.key));
  select.replaceChildren(first, ...options);
  select.selectedIndex = 0;
}

function insertKeyIntoFormula(box, key) {
  const start = box.selectionStart ?? box.value.length;
  const end = box.selectionEnd ?? start;
  const before = box.value.slice(0, start);
  const text = (/[A-Za-z0-9_]$/.test(before) ? ' ' : '') + key;
  box.value = before + text + box.value.slice(end);
  const caret = start + text.length;
  box.focus();
  box.setSelectionRange(caret, caret);
  box.dispatchEvent(new Event('input', { bubbles: true }));
}

function buildFieldRow(field) {
  const row = el('div', 'field-row');
  row.dataset.id = String(field.id);

  const main = el('div', 'field-main');
  const handle = el('span', 'drag-handle', '⠿');
  handle.title = 'Перетащить поле мышью';
  const key = rowInput('field-key', field.key, 'ключ');
  key.dataset.part = 'key';
  const label = rowInput('field-label', field.label, 'подпись');
  label.dataset.part = 'label';
  const type = selectOf(TYPE_OPTIONS, field.fieldType, 'field-type');
  type.dataset.part = 'type';
  const required = el('input');
  required.type = 'checkbox';
  required.checked = Boolean(field.required);
  required.title = 'Обязательное';
  required.dataset.part = 'required';
  const requiredCell = captioned('Обязательное', required, 'cell-required');
  const defaultValue = rowInput('field-default', field.defaultValue, 'значение по умолчанию');
  defaultValue.dataset.part = 'default';
  const up = smallButton('↑', 'Выше');
  const down = smallButton('↓', 'Ниже');
  const remove = smallButton('✕', 'Удалить поле');
  remove.classList.add('danger');
  const actions = el('div', 'row-actions');
  actions.append(up, down, remove);
  main.append(handle, captioned('Ключ', key, 'cell-key'), captioned('Подпись', label, 'cell-label'),
    el('span', 'line-break'), captioned('Тип', type, 'cell-type'), requiredCell,
    captioned('По умолчанию', defaultValue, 'cell-default'), actions);

  const details = el('div', 'field-details');
  const computedPart = el('div', 'field-details-part');
  computedPart.style.display = 'contents';
  const transform = selectOf(TRANSFORMS, field.transform || 'none');
  transform.dataset.part = 'transform';
  const source = el('select', 'input field-source');
  fillSourceList(source, field.key, field.sourceKey || '');
  source.dataset.part = 'source';
  computedPart.append(captioned('Преобразование', transform), captioned('Исходное поле', source, 'cell-source'));

  const formulaPart = el('div', 'field-details-part');
  formulaPart.style.display = 'contents';
  const formula = rowInput('', field.formula, 'Например: (summa + 100) * 0.2');
  formula.spellcheck = false;
  formula.dataset.part = 'formula';
  const keyInserter = el('select', 'input inserter');
  keyInserter.title = 'Вставить ключ поля в формулу';
  fillFormulaInserter(keyInserter, field.key);
  keyInserter.addEventListener('change', () => {
    if (keyInserter.value) insertKeyIntoFormula(formula, keyInserter.value);
    keyInserter.selectedIndex = 0;
  });
  const formulaHint = el('div', 'formula-hint',
    'Можно вводить числа и ключи: (summa + 100) * 0.2, summa * 20%, round(summa * 1.5, 2). ' +
    'Дробная часть — точка или запятая; в функциях аргументы разделяются запятой.');
  formulaPart.append(captioned('Формула', formula, 'grow'), keyInserter, formulaHint);

  const optionsPart = el('div', 'field-details-part');
  optionsPart.style.display = 'contents';
  const options = el('textarea', 'input');
  options.rows = 3;
  options.placeholder = 'Варианты — по одному на строку, до 10';
  options.value = (field.options || []).join('\n');
  options.dataset.part = 'options';
  optionsPart.append(captioned('Варианты', options, 'grow cell-options'));

  details.append(computedPart, formulaPart, optionsPart);

  const showDetails = () => {
    const t = type.value;
    computedPart.classList.toggle('hidden', t !== 'computed');
    formulaPart.classList.toggle('hidden', t !== 'formula');
    optionsPart.classList.toggle('hidden', t !== 'choice');
    details.classList.toggle('hidden', !['computed', 'formula', 'choice'].includes(t));
  };
  showDetails();

  for (const box of [key, label, defaultValue, source, formula, options]) {
    box.addEventListener('input', () => scheduleFieldSave(row));
    box.addEventListener('blur', () => startFieldSaveNow());
  }
  type.addEventListener('change', () => {
    showDetails();
    scheduleFieldSave(row);
  });
  type.addEventListener('details', showDetails);
  transform.addEventListener('change', () => scheduleFieldSave(row));
  required.addEventListener('change', () => scheduleFieldSave(row));
  up.addEventListener('click', () => moveField(row, -1));
  down.addEventListener('click', () => moveField(row, 1));
  remove.addEventListener('click', () => deleteField(field.id));
  handle.addEventListener('pointerdown', (event) => startDrag(event, row, handle));

  row.append(main, details, el('div', 'row-hint', 'Изменения сохраняются автоматически.'));
  return row;
}

function renderFieldRows() {
  const list = $('fieldList');
  // Edits still waiting for their save survive the redraw.
  if (fieldSaveTimer !== null) {
    for (const row of fieldRows()) deferredRowEdits.set(row.dataset.id, readRow(row));
    clearTimeout(fieldSaveTimer);
    fieldSaveTimer = null;
    if (!state.busy) setTimeout(applyDeferredRowEdits, 0);
  }
  // Refused edits stay in their rows while the same class is drawn again;
  // drawing another class drops them, which is told.
  const refused = refusedRows();
  const sameClass = rowsClassId === formClassId;
  if (!sameClass) noteRefusedRows('правки отменены');
  rowsClassId = formClassId;
  if (state.fields.length === 0) {
    emptyMessage(list, 'Полей пока нет.', 'Нажмите «Сканировать шаблон» или «+ Добавить поле».');
    return;
  }
  list.replaceChildren(...state.fields.map(buildFieldRow));
  if (!sameClass) return;
  let kept = 0;
  for (const row of fieldRows()) {
    const edit = refused.find((r) => r.id === row.dataset.id);
    if (edit) {
      writeRow(row, edit.values);
      markRow(row, edit.text);
      kept++;
    }
  }
  if (kept > 0) setFieldsSaveState('Ошибка автосохранения: не сохранено полей — ' + kept, true);
}

// The class whose fields the rows show.
let rowsClassId = null;

function fieldRows() {
  return Array.from($('fieldList').querySelectorAll('.field-row'));
}

function part(row, name) {
  return row.querySelector('[data-part="' + name + '"]');
}

function readRow(row) {
  return {
    key: part(row, 'key').value,
    label: part(row, 'label').value,
    type: part(row, 'type').value,
    required: part(row, 'required').checked,
    defaultValue: part(row, 'default').value,
    transform: part(row, 'transform').value,
    source: part(row, 'source').value,
    formula: part(row, 'formula').value,
    options: part(row, 'options').value,
  };
}

function writeRow(row, values) {
  part(row, 'key').value = values.key;
  part(row, 'label').value = values.label;
  const type = part(row, 'type');
  type.value = values.type;
  type.dispatchEvent(new Event('details'));
  part(row, 'required').checked = values.required;
  part(row, 'default').value = values.defaultValue;
  part(row, 'transform').value = values.transform;
  const source = part(row, 'source');
  const stored = state.fields.find((f) => String(f.id) === row.dataset.id);
  fillSourceList(source, stored ? stored.key : '', values.source);
  part(row, 'formula').value = values.formula;
  part(row, 'options').value = values.options;
}

// Puts the kept edits back into their rows; edits of rows no longer shown
// are dropped.
function writeDeferredRowEdits(rows) {
  if (deferredRowEdits.size === 0) return false;
  const edits = new Map(deferredRowEdits);
  deferredRowEdits.clear();
  let found = false;
  for (const row of rows) {
    const values = edits.get(row.dataset.id);
    if (values) {
      writeRow(row, values);
      found = true;
    }
  }
  return found;
}

function applyDeferredRowEdits() {
  if (state.busy || deferredRowEdits.size === 0) return;
  if (!fieldRows().some((row) => deferredRowEdits.has(row.dataset.id))) {
    deferredRowEdits.clear();
    return;
  }
  persistFields();
}

function scheduleFieldSave(row) {
  if (state.page !== 'settings') return;
  if (state.busy) {
    // Saved when the running operation ends.
    if (row) deferredRowEdits.set(row.dataset.id, readRow(row));
    return;
  }
  clearTimeout(fieldSaveTimer);
  fieldSaveTimer = setTimeout(() => {
    fieldSaveTimer = null;
    persistFields();
  }, 750);
}

function startFieldSaveNow() {
  if (fieldSaveTimer === null) return;
  clearTimeout(fieldSaveTimer);
  fieldSaveTimer = null;
  persistFields();
}

// Saves the rows now when a save is due (its timer runs, or edits of a long
// operation wait that may be saved now), else waits for a running save.
async function flushFieldSave({ evenWhenBusy = false } = {}) {
  const deferredDue = deferredRowEdits.size > 0 && (!state.busy || evenWhenBusy);
  if (fieldSaveTimer !== null || deferredDue) {
    clearTimeout(fieldSaveTimer);
    fieldSaveTimer = null;
    await persistFields({ evenWhenBusy });
  } else if (fieldSaveRun !== null) {
    await fieldSaveRun;
  }
}

function splitOptions(text) {
  return String(text)
    .split(/[\r\n,]/)
    .map((s) => s.trim())
    .filter((s) => s)
    .slice(0, 10);
}

function persistFields({ evenWhenBusy = false } = {}) {
  const run = storeFields(evenWhenBusy);
  fieldSaveRun = run;
  run.finally(() => {
    if (fieldSaveRun === run) fieldSaveRun = null;
  });
  return run;
}

// Saves every row of the field list, one after the other. While the page is
// busy the rows are kept for later instead, unless the caller itself holds
// the busy state and needs them saved first.
async function storeFields(evenWhenBusy) {
  if (state.selected === null) return;
  const rows = fieldRows();
  if (state.busy && !evenWhenBusy) {
    for (const row of rows) deferredRowEdits.set(row.dataset.id, readRow(row));
    return;
  }
  clearTimeout(fieldSaveTimer);
  fieldSaveTimer = null;
  writeDeferredRowEdits(rows);
  if (rows.length === 0) return;
  const classId = formClassId ?? state.selected;
  setFieldsSaveState('Автосохранение…');
  // A row the catalogue refuses is marked with the reason; the rows after
  // it are saved all the same.
  let refused = 0;
  try {
    for (const row of rows) {
      const v = readRow(row);
      const key = v.key.trim();
      const stored = state.fields.find((f) => String(f.id) === row.dataset.id);
      const title = v.label.trim() || (stored && fieldTitle(stored)) || key;
      if (!key) {
        markRow(row, 'Поле «' + title + '» не сохранено: ключ не может быть пустым. Введите ключ.');
        refused++;
        continue;
      }
      try {
        await call('update_field', {
          id: Number(row.dataset.id),
          key,
          label: v.label.trim() || key,
          fieldType: v.type,
          defaultValue: v.defaultValue,
          required: v.required,
          formula: v.formula.trim(),
          options: splitOptions(v.options),
          sourceKey: v.source.trim(),
          transform: v.transform || 'none',
        });
        markRow(row, '');
      } catch (e) {
        markRow(row, 'Поле «' + title + '» не сохранено: ' + fieldError(e, key));
        refused++;
      }
    }
    const fields = await call('list_fields', { classId });
    if (state.selected === classId) {
      state.fields = Array.isArray(fields) ? fields : state.fields;
      refreshSourceLists();
    }
    if (refused > 0) setFieldsSaveState('Ошибка автосохранения: не сохранено полей — ' + refused, true);
    else flashSaveState('fieldsSaveState', '✓ Сохранено', 1600, 'Изменения сохраняются автоматически');
  } catch (e) {
    setFieldsSaveState('Ошибка автосохранения: ' + errorText(e), true);
  }
}

// Marks a row whose edit was refused, with the reason beside it; an empty
// text takes the mark away.
function markRow(row, text) {
  row.classList.toggle('save-failed', Boolean(text));
  let note = row.querySelector('.row-error');
  if (!text) {
    if (note) note.remove();
    return;
  }
  if (!note) {
    note = el('div', 'row-error');
    note.setAttribute('role', 'alert');
    row.querySelector('.row-hint').before(note);
  }
  note.textContent = text;
}

// The rows shown whose edits were refused: their edits and reasons.
function refusedRows() {
  return fieldRows().filter((row) => row.classList.contains('save-failed')).map((row) => ({
    id: row.dataset.id, values: readRow(row), text: row.querySelector('.row-error').textContent,
  }));
}

// Tells, at the end of the current action, of the refused edits of the
// rows shown, and what becomes of them.
function noteRefusedRows(fate) {
  const refused = refusedRows();
  if (refused.length === 0) return;
  unsavedNotices.push('Изменения полей не сохранены — ' + fate + ':\n' +
    refused.map((r) => '• ' + r.text).join('\n'));
}

async function addField() {
  if (state.selected === null) {
    showAlert('Сначала создайте/выберите класс.', true);
    return;
  }
  const answer = window.prompt('Ключ плейсхолдера (без {{ }}):\n\nНапример: contract_number, company, inn');
  if (answer === null || !answer.trim()) return;
  const key = answer.trim();
  await finishPendingSaves();
  setBusy(true);
  let id = null;
  try {
    id = await call('add_field', {
      classId: state.selected, key, label: key, fieldType: 'text', defaultValue: '',
      required: false, sourceKey: '', transform: 'none', formula: '', options: [],
    });
    await loadFields(state.selected, false);
    await redrawSettings();
    settleAlert();
  } catch (e) {
    showAlert('Не удалось добавить поле: ' + fieldError(e, key), true);
  } finally {
    setBusy(false);
  }
  // The new row comes into view with its key ready for typing.
  const row = fieldRows().find((r) => r.dataset.id === String(id)) || (id !== null ? fieldRows().at(-1) : null);
  if (row) {
    row.scrollIntoView({ block: 'nearest' });
    part(row, 'key').focus();
  }
}

async function deleteField(id) {
  if (!window.confirm('Удалить поле?')) return;
  await finishPendingSaves();
  setBusy(true);
  try {
    await call('delete_field', { id });
    await loadFields(state.selected, false);
    await redrawSettings();
    settleAlert();
  } catch (e) {
    showAlert('Не удалось удалить поле: ' + errorText(e), true);
  } finally {
    setBusy(false);
  }
}

async function moveField(row, step) {
  await finishPendingSaves();
  const ids = fieldRows().map((r) => Number(r.dataset.id));
  const index = ids.indexOf(Number(row.dataset.id));
  const other = index + step;
  if (index < 0 || other < 0 || other >= ids.length) return;
  [ids[index], ids[other]] = [ids[other], ids[index]];
  setBusy(true);
  try {
    await call('reorder_fields', { ids });
    await loadFields(state.selected, false);
    await redrawSettings();
    settleAlert();
  } catch (e) {
    showAlert('Не удалось изменить порядок: ' + errorText(e), true);
  } finally {
    setBusy(false);
  }
}

// ---------------------------------------------------------------- settings: dragging rows

let drag = null;

function startDrag(event, row, handle) {
  if (event.button !== 0 || drag !== null || !row.dataset.id) return;
  event.preventDefault();
  drag = {
    row, handle, pointerId: event.pointerId, startX: event.clientX, startY: event.clientY,
    moved: false, target: null, before: false,
  };
  try {
    handle.setPointerCapture(event.pointerId);
  } catch (e) {
    // capture is a convenience; moves still reach the document
  }
  document.addEventListener('pointermove', onDragMove);
  document.addEventListener('pointerup', onDragEnd);
  document.addEventListener('pointercancel', onDragCancel);
  document.addEventListener('keydown', onDragKey);
}

function clearDropMarks() {
  for (const row of fieldRows()) row.classList.remove('drop-before', 'drop-after');
}

function findDropTarget(x, y) {
  const hit = document.elementFromPoint(x, y);
  const row = hit ? hit.closest('.field-row') : null;
  if (!row || row === drag.row || !$('fieldList').contains(row)) return null;
  const box = row.getBoundingClientRect();
  return { row, before: y < box.top + box.height / 2 };
}

function onDragMove(event) {
  if (!drag || event.pointerId !== drag.pointerId) return;
  if (!drag.moved) {
    const distance = Math.hypot(event.clientX - drag.startX, event.clientY - drag.startY);
    if (distance < 4) return;
    drag.moved = true;
    drag.row.classList.add('dragging');
    document.body.classList.add('drag-active');
  }
  // The rows scroll with the page: near an edge of the screen beyond which
  // more rows lie, the page scrolls on.
  const list = $('fieldList').getBoundingClientRect();
  const scroller = document.querySelector('.main');
  const view = scroller.getBoundingClientRect();
  if (event.clientY < view.top + 46 && list.top < view.top) scroller.scrollTop -= 16;
  else if (event.clientY > view.bottom - 46 && list.bottom > view.bottom) scroller.scrollTop += 16;
  clearDropMarks();
  const target = findDropTarget(event.clientX, event.clientY);
  drag.target = target ? target.row : null;
  drag.before = target ? target.before : false;
  if (target) target.row.classList.add(target.before ? 'drop-before' : 'drop-after');
}

function endDrag() {
  if (!drag) return;
  clearDropMarks();
  drag.row.classList.remove('dragging');
  document.body.classList.remove('drag-active');
  try {
    drag.handle.releasePointerCapture(drag.pointerId);
  } catch (e) {
    // already released
  }
  document.removeEventListener('pointermove', onDragMove);
  document.removeEventListener('pointerup', onDragEnd);
  document.removeEventListener('pointercancel', onDragCancel);
  document.removeEventListener('keydown', onDragKey);
  drag = null;
}

function onDragEnd(event) {
  if (!drag || event.pointerId !== drag.pointerId) return;
  const { row, moved } = drag;
  const target = moved ? findDropTarget(event.clientX, event.clientY) : null;
  endDrag();
  if (!moved || !target) return;
  if (target.before) target.row.before(row);
  else target.row.after(row);
  commitFieldOrder();
}

function onDragCancel(event) {
  if (drag && event.pointerId === drag.pointerId) endDrag();
}

function onDragKey(event) {
  if (event.key === 'Escape') endDrag();
}

async function commitFieldOrder() {
  const ids = fieldRows().map((r) => Number(r.dataset.id));
  if (ids.length < 2) return;
  setFieldsSaveState('Сохранение порядка…');
  await finishPendingSaves();
  try {
    await call('reorder_fields', { ids });
    const byId = new Map(state.fields.map((f) => [f.id, f]));
    if (ids.every((id) => byId.has(id))) {
      state.fields = ids.map((id) => byId.get(id));
      fillPatternInserter();
      refreshSourceLists();
    }
    flashSaveState('fieldsSaveState', '✓ Порядок сохранён', 1700, 'Изменения сохраняются автоматически');
    clearAlert();
  } catch (e) {
    showAlert('Не удалось сохранить порядок полей: ' + errorText(e), true);
    try {
      await loadFields(state.selected, false);
      await redrawSettings();
    } catch (e2) {
      showAlert('Не удалось перечитать поля: ' + errorText(e2), true);
    }
  }
}

// ---------------------------------------------------------------- add-in screen

function setPill(id, text, tone) {
  const pill = $(id);
  pill.className = 'pill' + (tone ? ' tone-' + tone : '');
  pill.querySelector('.pill-text').textContent = text;
}

function shortenPath(path) {
  const text = String(path || '');
  const marker = '\\appdata\\roaming';
  const at = text.toLowerCase().indexOf(marker);
  if (at < 0) return text;
  return '%APPDATA%' + text.slice(at + marker.length);
}

function addinStateRow(s) {
  if (s.state === 'error') {
    return ['сервер не работает', 'error', s.error || 'Сервер панели не запустился.'];
  }
  if (!s.running) return ['сервер выключен', 'error', 'Сервер панели не запущен. Перезапустите Blanko.'];
  if (s.manifestInstalled && s.certTrusted) {
    return ['готово', 'ok', 'Всё установлено. Перезапустите Word и откройте «Главная» → «Blanko» → «Поля шаблона».'];
  }
  if (s.manifestInstalled) {
    return ['нужен сертификат', 'warn', 'Манифест есть, но сертификат не доверен. Нажмите «Установить в Word» ещё раз.'];
  }
  return ['не установлено', '', 'Установите надстройку: сертификат и манифест пропишутся в профиль пользователя. Затем перезапустите Word.'];
}

async function refreshAddin() {
  if (!invoke) return;
  let s;
  try {
    s = await call('addin_status');
  } catch (e) {
    $('addinHint').textContent = 'Не удалось получить состояние: ' + errorText(e);
    return;
  }
  if (s.running) setPill('pillServer', 'Сервер: работает :' + s.port, 'ok');
  else if (s.state === 'error') setPill('pillServer', 'Сервер: ошибка', 'error');
  else setPill('pillServer', 'Сервер: выключен', '');
  if (s.certTrusted) setPill('pillCert', 'Сертификат: доверен', 'ok');
  else if (s.certExists) setPill('pillCert', 'Сертификат: не доверен', 'warn');
  else setPill('pillCert', 'Сертификат: нет', '');
  if (s.manifestInstalled) setPill('pillManifest', 'Манифест: установлен', 'ok');
  else setPill('pillManifest', 'Манифест: не установлен', '');

  const [label, tone, hint] = addinStateRow(s);
  const stateLabel = $('addinState');
  stateLabel.textContent = label;
  stateLabel.className = 'state-label' + (tone ? ' tone-' + tone : '');
  $('addinHint').textContent = hint;

  $('installAddinBtn').textContent = s.manifestInstalled ? 'Переустановить' : 'Установить в Word';
  addinLocked.openPanelBtn = !s.running;
  addinLocked.uninstallAddinBtn = !s.manifestInstalled;
  applyButtonLocks();

  $('addinBuiltin').textContent = String(s.builtinFields ?? '—');
  $('addinCustom').textContent = String(s.customFields ?? '—');
  $('addinPaths').textContent = [
    'Поля:     ' + shortenPath(s.customFieldsPath),
    'Манифест: ' + shortenPath(s.manifestTarget),
    'Панель:   ' + (s.url || ''),
  ].join('\n');

  clearTimeout(addinPollTimer);
  addinPollTimer = null;
  if (state.page === 'addin') {
    addinPollTimer = setTimeout(() => {
      addinPollTimer = null;
      refreshAddin();
    }, 3500);
  }
}

async function installAddin() {
  if (state.busy) return;
  setBusy(true);
  $('installAddinBtn').textContent = 'Устанавливаю…';
  try {
    const result = await call('install_addin');
    showAlert(result.message, !result.ok);
  } catch (e) {
    showAlert('Ошибка установки: ' + errorText(e), true);
  } finally {
    setBusy(false);
    await refreshAddin();
  }
}

async function uninstallAddin() {
  if (!window.confirm('Убрать надстройку Blanko из Word?\n\nСертификат останется в доверенных — он понадобится при повторной установке.')) return;
  setBusy(true);
  try {
    const result = await call('uninstall_addin');
    showAlert(result.message, !result.ok);
  } catch (e) {
    showAlert('Ошибка удаления: ' + errorText(e), true);
  } finally {
    setBusy(false);
    await refreshAddin();
  }
}

async function callShowingError(cmd) {
  try {
    await call(cmd);
  } catch (e) {
    showAlert(errorText(e), true);
  }
}

// ---------------------------------------------------------------- update card

function versionParts(text) {
  const numbers = String(text ?? '').split(/[.-]/).map((piece) => {
    const n = parseInt(piece, 10);
    return Number.isNaN(n) ? 0 : n;
  });
  return numbers.concat([0, 0, 0, 0]).slice(0, 4);
}

function isVersionNewer(candidate, current) {
  const a = versionParts(candidate);
  const b = versionParts(current);
  for (let i = 0; i < 4; i++) {
    if (a[i] !== b[i]) return a[i] > b[i];
  }
  return false;
}

function hideUpdateCard() {
  $('updateCard').classList.add('hidden');
  $('checkUpdateBtn').classList.remove('hidden');
}

function showUpdate(info) {
  if (state.appInfo && !isVersionNewer(info.version, state.appInfo.version)) {
    hideUpdateCard();
    return;
  }
  state.updateInfo = info;
  $('updateVersion').textContent = 'Версия ' + info.version;
  $('updateNotes').textContent = info.notes || 'Доступна новая версия Blanko. Скачайте обновление.';
  $('updateCard').classList.remove('hidden');
  $('checkUpdateBtn').classList.add('hidden');
}

async function checkUpdate(force, manual) {
  const button = $('checkUpdateBtn');
  if (manual) {
    button.textContent = 'Проверяю…';
    button.disabled = true;
  }
  try {
    let info = await call('check_update', { force });
    if (info && state.appInfo && !isVersionNewer(info.version, state.appInfo.version)) info = null;
    if (info) {
      showUpdate(info);
    } else if (manual) {
      const version = state.appInfo ? state.appInfo.version : '';
      showAlert('Новых версий не найдено.\nУстановлена версия ' + version + '.');
    }
  } catch (e) {
    if (manual) showAlert('Не удалось проверить обновления: ' + errorText(e), true);
  } finally {
    button.textContent = 'Проверить обновления';
    button.disabled = false;
  }
}

async function downloadUpdate() {
  if (!state.updateInfo) return;
  try {
    await call('open_url', { url: state.updateInfo.url });
  } catch (e) {
    showAlert('Не удалось открыть ссылку: ' + errorText(e), true);
  }
}

function postponeUpdate() {
  hideUpdateCard();
  state.updateInfo = null;
}

// ---------------------------------------------------------------- wiring

function wire() {
  for (const button of document.querySelectorAll('.nav-btn[data-page]')) {
    button.addEventListener('click', () => {
      setPage(button.dataset.page).then((shown) => {
        if (shown && invoke) settleAlert();
      }, (e) => {
        showAlert('Не удалось загрузить класс: ' + errorText(e), true);
      });
    });
  }
  $('helpBtn').addEventListener('click', async () => {
    try {
      await call('open_help');
    } catch (e) {
      const reason = errorText(e).replace(/^Не удалось открыть ссылку: /, '');
      const url = state.appInfo && state.appInfo.helpUrl;
      showAlert('Не удалось открыть справку: ' + reason +
        (url ? '\nОткройте её в браузере по адресу ' + url : ''), true);
    }
  });

  // Document screen.
  $('classSelect').addEventListener('change', (event) => {
    if (event.target.value !== '') selectClass(event.target.value);
  });
  $('refreshBtn').addEventListener('click', refreshAndClear);
  $('generateBtn').addEventListener('click', generate);
  $('openFolderBtn').addEventListener('click', openGeneratedFolder);
  $('browseOutputBtn').addEventListener('click', async () => {
    const folder = await pickDirectory();
    if (folder) {
      $('outputDir').value = folder;
      clearAlert();
    }
  });
  $('checkTemplateBtn').addEventListener('click', scanCurrentTemplate);
  // A path longer than its box shows whole in the box's tooltip.
  for (const id of ['outputDir', 'classTemplate']) {
    $(id).addEventListener('mouseenter', (event) => { event.target.title = event.target.value; });
  }

  // Settings.
  for (const id of ['className', 'classDescription', 'classTemplate', 'classPattern']) {
    $(id).addEventListener('input', onClassParamInput);
  }
  $('classToken').addEventListener('change', onClassParamInput);
  $('patternInserter').addEventListener('change', (event) => {
    if (event.target.value) insertIntoPattern(event.target.value);
  });
  $('browseTemplateBtn').addEventListener('click', browseTemplate);
  $('saveClassBtn').addEventListener('click', () => saveClassParams(false));
  $('scanBtn').addEventListener('click', scanCurrentTemplate);
  $('demoBtn').addEventListener('click', createDemoTemplate);
  $('newClassBtn').addEventListener('click', newClass);
  $('deleteClassBtn').addEventListener('click', deleteClass);
  $('addFieldBtn').addEventListener('click', addField);

  // Add-in screen and update card.
  $('installAddinBtn').addEventListener('click', installAddin);
  $('uninstallAddinBtn').addEventListener('click', uninstallAddin);
  $('openPanelBtn').addEventListener('click', () => callShowingError('open_addin_panel'));
  $('openAddinFolderBtn').addEventListener('click', () => callShowingError('open_addin_folder'));
  $('checkUpdateBtn').addEventListener('click', () => checkUpdate(true, true));
  $('setAsideCatalogueBtn').addEventListener('click', setAsideCatalogue);
  $('updateDownloadBtn').addEventListener('click', downloadUpdate);
  $('updateLaterBtn').addEventListener('click', postponeUpdate);

  // Switching to another program loses no edit.
  window.addEventListener('blur', () => {
    flushClassSave();
    startFieldSaveNow();
  });
}

// The window calls this before it closes and waits (a little while) for
// it: every pending save is finished first.
window.blankoBeforeClose = () => finishPendingSaves({ evenWhenBusy: true });

document.addEventListener('DOMContentLoaded', () => {
  wire();
  boot();
});
