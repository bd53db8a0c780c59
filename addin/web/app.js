// Page logic of the Blanko task pane inside Word.
//
// The pane lists the field catalogue served by the add-in server, inserts
// field placeholders "{{ key }}" and picture placeholders into the template
// being edited, keeps the user's custom fields through the server, and finds
// personal data in the selection to replace it with placeholders.
//
// Everything runs on the page's single script thread. Every call into Office
// and Word goes through the `office` object below, so the rest of the page
// never touches the Office API directly. Text from the document or the server
// is put into the page with textContent only.
'use strict';

// ---------------------------------------------------------------------------
// Office interface: every Office and Word call the pane makes.
// ---------------------------------------------------------------------------

const office = {
  // The Office library object, or null while it is not loaded.
  library() {
    return typeof Office !== 'undefined' && Office ? Office : null;
  },

  hasDocument() {
    const lib = office.library();
    return Boolean(lib && lib.context && lib.context.document);
  },

  hasWordApi() {
    return typeof Word !== 'undefined' && Boolean(Word) && typeof Word.run === 'function';
  },

  // Registers the readiness callback; returns false when no registration
  // was possible, so the caller falls back on a timer.
  onReady(callback) {
    const lib = office.library();
    try {
      if (typeof lib.onReady === 'function') {
        lib.onReady(callback);
        return true;
      }
      if (typeof lib.initialize === 'function') {
        const previous = lib.initialize;
        lib.initialize = function (reason) {
          try {
            previous.call(this, reason);
          } catch (e) {
            // The earlier handler's failure does not stop ours.
          }
          callback({ host: office.contextHost() });
        };
        return true;
      }
    } catch (e) {
      return false;
    }
    return false;
  },

  contextHost() {
    const lib = office.library();
    return lib && lib.context ? lib.context.host : undefined;
  },

  // True when the readiness information names Word, or when a document is open.
  isWordHost(info) {
    const lib = office.library();
    const host = info && info.host;
    if (host === 'Word' || (lib && lib.HostType && host === lib.HostType.Word)) return true;
    return office.hasDocument();
  },

  onSelectionChanged(handler) {
    const lib = office.library();
    lib.context.document.addHandlerAsync(lib.EventType.DocumentSelectionChanged, handler);
  },

  // The selection's text through the Common API.
  commonSelectionText() {
    const lib = office.library();
    return new Promise((resolve, reject) => {
      lib.context.document.getSelectedDataAsync(lib.CoercionType.Text, (result) => {
        if (result && result.status === lib.AsyncResultStatus.Succeeded) resolve(String(result.value == null ? '' : result.value));
        else reject(new Error('не удалось прочитать выделение'));
      });
    });
  },

  // The selection's text through the Word API.
  wordSelectionText() {
    return Word.run(async (context) => {
      const selection = context.document.getSelection();
      selection.load('text');
      await context.sync();
      return selection.text;
    });
  },

  // Replaces the selection by plain text through the Common API; answers
  // whether Office reported success.
  commonReplaceSelection(text) {
    const lib = office.library();
    return new Promise((resolve) => {
      lib.context.document.setSelectedDataAsync(text, { coercionType: lib.CoercionType.Text }, (result) => {
        resolve(Boolean(result && result.status === lib.AsyncResultStatus.Succeeded));
      });
    });
  },

  wordReplaceSelection(text) {
    return Word.run(async (context) => {
      context.document.getSelection().insertText(text, Word.InsertLocation.replace);
      await context.sync();
    });
  },

  // Puts an inline picture in place of the selection. The picture key is
  // chosen by pickKey from the body's Office Open XML, read in the same batch.
  insertPicture(base64, pickKey, widthPt, heightPt) {
    return Word.run(async (context) => {
      const body = context.document.body;
      const selection = context.document.getSelection();
      const ooxml = body.getOoxml();
      await context.sync();
      const key = pickKey(ooxml.value);
      const picture = selection.insertInlinePictureFromBase64(base64, Word.InsertLocation.replace);
      picture.altTextDescription = '{{' + key + '}}';
      try {
        picture.width = widthPt;
        picture.height = heightPt;
      } catch (e) {
        // Older Word builds refuse the size; the picture keeps its pixel size.
      }
      await context.sync();
      return key;
    });
  },

  supportsAbsolutePositions() {
    const lib = office.library();
    try {
      return Boolean(lib.context.requirements.isSetSupported('WordApiDesktop', '1.4'));
    } catch (e) {
      return false;
    }
  },

  // Replaces the chosen findings of the searched text by their placeholders,
  // in one batch. Fails with "selection_changed" when the selection no longer
  // holds the searched text.
  replaceFindings(original, findings) {
    const ordered = findings.slice().sort((a, b) => b.start - a.start);
    return Word.run(async (context) => {
      const selection = context.document.getSelection();
      selection.load('text');
      await context.sync();
      if (selection.text !== original) throw new Error('selection_changed');
      if (await office.replaceByPositions(context, selection, original, ordered)) return;
      await office.replaceBySearch(context, selection, original, ordered);
    });
  },

  // Absolute-position path: every range is checked against the expected text
  // before anything is written; any doubt hands over to the search path.
  async replaceByPositions(context, selection, original, ordered) {
    if (!office.supportsAbsolutePositions()) return false;
    try {
      selection.load('start,end');
      await context.sync();
      const base = selection.start;
      const body = context.document.body;
      if (typeof base !== 'number' || !(base >= 0) || typeof body.getRange !== 'function') return false;
      const ranges = ordered.map((f) => {
        const range = body.getRange(base + f.start, base + f.end);
        range.load('text');
        return range;
      });
      await context.sync();
      for (let i = 0; i < ordered.length; i++) {
        const expected = normalizePiiText(original.slice(ordered[i].start, ordered[i].end));
        if (normalizePiiText(ranges[i].text) !== expected) return false;
      }
      for (let i = 0; i < ordered.length; i++) {
        ranges[i].insertText(placeholder(ordered[i].key), Word.InsertLocation.replace);
        await context.sync();
      }
      return true;
    } catch (e) {
      return false;
    }
  },

  // The match number `index` of text inside scope: exact first, then also
  // ignoring punctuation and spaces. A search Word refuses counts as none.
  async findPiiTarget(context, scope, text, index) {
    const base = { matchCase: true, matchWholeWord: false, matchWildcards: false };
    for (const options of [base, { ...base, ignorePunct: true, ignoreSpace: true }]) {
      try {
        const results = scope.search(text, options);
        results.load('items');
        await context.sync();
        if (results.items.length > index) return results.items[index];
      } catch (e) {
        // Too long or otherwise refused: try the next way.
      }
    }
    return null;
  },

  // Finds the range of a text by its occurrence index in the searched text,
  // then by its collapsed form.
  async locate(context, scope, original, text, position) {
    const index = occurrencesBefore(original, text, position);
    let range = await office.findPiiTarget(context, scope, text, index);
    const collapsed = normalizePiiText(text);
    if (!range && collapsed && collapsed !== text) {
      range = await office.findPiiTarget(context, scope, collapsed, index);
    }
    return range;
  },

  // The range of one line of a finding, by its own text or, for a long line,
  // by its first or last 22 characters.
  async locateLineEnd(context, scope, original, finding, line, fromStart) {
    const position = finding.start + line.pos;
    let range = await office.locate(context, scope, original, line.text, position);
    if (!range && line.text.length > 16) {
      const part = fromStart ? line.text.slice(0, 22) : line.text.slice(-22);
      const partPosition = fromStart ? position : position + line.text.length - part.length;
      range = await office.locate(context, scope, original, part, partPosition);
    }
    return range;
  },

  async replaceBySearch(context, selection, original, ordered) {
    const targets = [];
    for (const f of ordered) {
      const text = original.slice(f.start, f.end);
      const range = await office.locate(context, selection, original, text, f.start);
      if (range) {
        targets.push({ ranges: [range], finding: f });
        continue;
      }
      const lines = splitPiiLines(text);
      if ((f.type === 'address' || PII_BREAK.test(text)) && lines.length) {
        const first = await office.locateLineEnd(context, selection, original, f, lines[0], true);
        const last = await office.locateLineEnd(context, selection, original, f, lines[lines.length - 1], false);
        const joined = first && last ? office.join(first, last) : null;
        if (joined) {
          targets.push({ ranges: [joined], finding: f });
          continue;
        }
      }
      if (lines.length < 2) throw new Error('pii_range_not_found:' + f.type);
      const found = [];
      for (const line of lines) {
        const r = await office.locate(context, selection, original, line.text, f.start + line.pos);
        if (!r) throw new Error('pii_range_not_found:' + f.type);
        found.push(r);
      }
      const joined = office.join(found[0], found[found.length - 1]);
      targets.push({ ranges: joined ? [joined] : found, finding: f });
    }
    for (const target of targets) {
      target.ranges.forEach((range, i) => {
        range.insertText(i === 0 ? placeholder(target.finding.key) : '', Word.InsertLocation.replace);
      });
      await context.sync();
    }
  },

  // One range from the start of first to the end of last, or null when this
  // Word cannot join ranges (then the lines are replaced piece by piece: the
  // first takes the placeholder, the others are emptied).
  join(first, last) {
    try {
      return typeof first.expandTo === 'function' ? first.expandTo(last) : null;
    } catch (e) {
      return null;
    }
  },
};

// ---------------------------------------------------------------------------
// Pane state, elements and small helpers.
// ---------------------------------------------------------------------------

const state = {
  catalog: null,
  query: '',
  openSections: null,
  connected: false,
  healthChecked: false,
  wordReady: false,
  wordApi: false,
  officeResolved: false,
  busy: false,
  piiBusy: false,
  piiOriginal: '',
  piiEntities: [],
  selection: '',
};

const DEFAULT_NOTICE = 'Панель открыта вне Word. Вставка полей доступна только в документе.';
const PII_HINT_WORD = 'Выделите фрагмент в документе — панель найдёт ФИО, ИНН, СНИЛС, паспорт, счета, телефон и email.';
const PII_HINT_BROWSER = 'Поиск ПДн доступен внутри Word: откройте панель в документе.';
const FIELD_FORMS = ['поле', 'поля', 'полей'];

const el = {};
let toastTimer = null;
let pendingConfirm = null;
let keyTouched = false;

function byId(id) {
  return document.getElementById(id);
}

function make(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function placeholder(key) {
  return '{{ ' + key + ' }}';
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function errorText(error, fallback) {
  const message = error && error.message ? String(error.message) : '';
  return message || fallback;
}

function plural(n, forms) {
  const mod10 = n % 10;
  const mod100 = n % 100;
  if (mod10 === 1 && mod100 !== 11) return forms[0];
  if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) return forms[1];
  return forms[2];
}

function toast(message, type) {
  el.toast.textContent = message;
  el.toast.classList.toggle('error', type === 'error');
  el.toast.classList.add('show');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => el.toast.classList.remove('show'), type === 'error' ? 3400 : 2300);
}

function notice(text) {
  el.browserNote.textContent = text;
  el.browserNote.hidden = false;
}

// ---------------------------------------------------------------------------
// Start, server health and the catalogue.
// ---------------------------------------------------------------------------

function start() {
  const ids = {
    conn: 'conn', connText: 'conn-text', browserNote: 'browser-note', refreshSelection: 'refresh-selection',
    selectionText: 'selection-text', selectionMeta: 'selection-meta', piiScan: 'pii-scan', piiHint: 'pii-hint',
    piiResults: 'pii-results', piiActions: 'pii-actions', piiCount: 'pii-count', piiApply: 'pii-apply',
    search: 'search', clearSearch: 'clear-search', listTitle: 'list-title', listCount: 'list-count',
    fields: 'fields', empty: 'empty', loadError: 'load-error', loadErrorText: 'load-error-text', retry: 'retry',
    photoFormat: 'photo-format', photoCustom: 'photo-custom', photoWidth: 'photo-width', photoHeight: 'photo-height',
    addPhoto: 'add-photo', addField: 'add-field', addDialog: 'add-dialog', addForm: 'add-form',
    closeDialog: 'close-dialog', newLabel: 'new-label', newKey: 'new-key', newCategory: 'new-category',
    dialogError: 'dialog-error', cancelDialog: 'cancel-dialog', saveField: 'save-field',
    confirmDialog: 'confirm-dialog', confirmClose: 'confirm-close', confirmText: 'confirm-text',
    confirmCancel: 'confirm-cancel', confirmOk: 'confirm-ok', toast: 'toast',
  };
  for (const [name, id] of Object.entries(ids)) el[name] = byId(id);

  el.search.addEventListener('input', onSearch);
  el.clearSearch.addEventListener('click', clearSearch);
  el.refreshSelection.addEventListener('click', () => refreshSelection());
  el.conn.addEventListener('click', onConnectionClick);
  el.retry.addEventListener('click', onRetry);
  el.piiScan.addEventListener('click', () => scanPii());
  el.piiApply.addEventListener('click', () => applyPii());
  el.addPhoto.addEventListener('click', () => insertPhotoPlaceholder());
  el.addField.addEventListener('click', openDialog);
  el.photoFormat.addEventListener('change', () => {
    el.photoCustom.hidden = el.photoFormat.value !== 'custom';
  });
  el.closeDialog.addEventListener('click', closeDialog);
  el.cancelDialog.addEventListener('click', closeDialog);
  el.addDialog.addEventListener('click', (event) => {
    if (event.target === el.addDialog) closeDialog();
  });
  el.addForm.addEventListener('submit', saveCustom);
  el.newLabel.addEventListener('input', () => {
    if (!keyTouched) el.newKey.value = slugify(el.newLabel.value);
  });
  el.newKey.addEventListener('input', () => {
    keyTouched = true;
  });
  el.confirmOk.addEventListener('click', () => closeConfirm(true));
  el.confirmCancel.addEventListener('click', () => closeConfirm(false));
  el.confirmClose.addEventListener('click', () => closeConfirm(false));
  el.confirmDialog.addEventListener('click', (event) => {
    if (event.target === el.confirmDialog) closeConfirm(false);
  });
  el.confirmDialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    closeConfirm(false);
  });

  updateConnection();
  updatePiiAvailability();
  checkHealth().then((ok) => {
    if (ok) loadCatalog();
  });
  setupOffice();
}

async function checkHealth() {
  let ok = false;
  try {
    const response = await fetch('/api/health', { cache: 'no-store' });
    if (response.ok) {
      await response.json();
      ok = true;
    }
  } catch (e) {
    ok = false;
  }
  state.connected = ok;
  state.healthChecked = true;
  updateConnection();
  return ok;
}

function updateConnection() {
  let style = '';
  let text;
  if (!state.healthChecked) text = 'Подключение…';
  else if (!state.connected) [style, text] = ['err', 'Нет сервера'];
  else if (state.wordReady && state.wordApi) [style, text] = ['ok', 'Word подключён'];
  else if (state.wordReady) [style, text] = ['ok', 'Word подключён (базовый режим)'];
  else [style, text] = ['warn', 'Только просмотр'];
  el.conn.className = style ? 'conn ' + style : 'conn';
  el.connText.textContent = text;
}

function onConnectionClick() {
  checkHealth().then((ok) => {
    if (ok) loadCatalog();
  });
  if (state.wordReady) refreshSelection();
}

function onRetry() {
  el.loadError.hidden = true;
  checkHealth().then(() => loadCatalog());
}

// Takes a catalogue document as the pane's own and keeps the open sections
// that it still lists.
function applyCatalog(doc) {
  state.catalog = doc && typeof doc === 'object' ? doc : null;
  const categories = new Set(catalogCategories());
  if (state.openSections === null) state.openSections = new Set();
  else for (const name of [...state.openSections]) if (!categories.has(name)) state.openSections.delete(name);
  el.loadError.hidden = true;
  el.fields.hidden = false;
}

function catalogCategories() {
  const list = state.catalog && Array.isArray(state.catalog.categories) ? state.catalog.categories : [];
  return list.map(String);
}

function catalogEntities() {
  return state.catalog && Array.isArray(state.catalog.entities) ? state.catalog.entities : [];
}

async function loadCatalog() {
  if (!state.catalog) {
    el.listTitle.textContent = 'Загрузка…';
    el.listCount.textContent = '';
  }
  try {
    const response = await fetch('/api/catalog', { cache: 'no-store' });
    if (!response.ok) throw new Error('HTTP ' + response.status);
    applyCatalog(await response.json());
    renderFields();
  } catch (error) {
    state.catalog = null;
    el.fields.replaceChildren();
    el.fields.hidden = true;
    el.empty.hidden = true;
    el.loadErrorText.textContent = 'Не удалось получить список полей. Запустите Blanko — панель поднимается вместе с программой. (' +
      errorText(error, 'ошибка') + ')';
    el.loadError.hidden = false;
    el.listTitle.textContent = 'Поля';
    el.listCount.textContent = '';
  }
}

// ---------------------------------------------------------------------------
// Office readiness, Word and browser modes, the selection.
// ---------------------------------------------------------------------------

function setupOffice() {
  if (!office.library()) {
    setTimeout(() => {
      if (office.library()) setupOffice();
      else setBrowserMode('Office.js не загрузился. Проверьте интернет и перезапустите Word.');
    }, 1200);
    return;
  }
  let answered = false;
  const onReady = (info) => {
    if (answered) return;
    answered = true;
    let isWord = false;
    try {
      isWord = office.isWordHost(info);
    } catch (e) {
      isWord = false;
    }
    if (isWord) enableWordMode();
    else setBrowserMode('Панель предназначена для Microsoft Word. Здесь доступен только просмотр справочника.');
  };
  if (!office.onReady(onReady)) setTimeout(() => onReady({ host: office.contextHost() }), 250);
  setTimeout(() => {
    if (!state.officeResolved && office.hasDocument()) enableWordMode();
  }, 700);
  setTimeout(() => {
    if (!state.officeResolved) setBrowserMode();
  }, 8000);
}

function enableWordMode() {
  state.wordReady = true;
  state.wordApi = office.hasWordApi();
  state.officeResolved = true;
  el.browserNote.hidden = true;
  updateConnection();
  updatePiiAvailability();
  try {
    office.onSelectionChanged(() => refreshSelection());
  } catch (e) {
    // Without selection events the user refreshes by hand.
  }
  refreshSelection();
}

function setBrowserMode(text) {
  if (state.wordReady) return;
  state.officeResolved = true;
  state.wordReady = false;
  state.wordApi = false;
  notice(text || DEFAULT_NOTICE);
  setSelection('', false);
  updateConnection();
  updatePiiAvailability();
}

function readSelectionText() {
  return state.wordApi ? office.wordSelectionText() : office.commonSelectionText();
}

async function refreshSelection() {
  if (!state.wordReady) {
    setSelection('', false);
    return;
  }
  try {
    setSelection(await readSelectionText(), true);
  } catch (e) {
    setSelection('', true);
  }
}

function setSelection(text, fromWord) {
  const collapsed = normalizePiiText(text == null ? '' : String(text));
  state.selection = collapsed;
  if (!el.piiResults.hidden && collapsed !== normalizePiiText(state.piiOriginal)) clearPii();
  if (!collapsed) {
    el.selectionText.textContent = fromWord ? 'Выделите текст в документе' : 'Выделение недоступно вне Word';
    el.selectionText.classList.add('empty');
    el.selectionMeta.textContent = fromWord ? 'Выделите текст — поле заменит его на {{ ключ }}' : 'Откройте панель внутри документа Word';
    return;
  }
  el.selectionText.textContent = collapsed.length > 180 ? collapsed.slice(0, 180) + '…' : collapsed;
  el.selectionText.classList.remove('empty');
  const n = collapsed.length;
  el.selectionMeta.textContent = n + ' ' + plural(n, ['символ', 'символа', 'символов']) + ' · заменим на {{ ключ }}';
}

// ---------------------------------------------------------------------------
// The catalogue view and its search.
// ---------------------------------------------------------------------------

function entityMatches(entity) {
  if (!state.query) return true;
  const parts = [entity.label, entity.key, entity.category];
  for (const v of Array.isArray(entity.variants) ? entity.variants : []) parts.push(v && v.key, v && v.label);
  return parts.map((p) => (p == null ? '' : String(p))).join(' ').toLowerCase().includes(state.query);
}

function renderFields() {
  el.fields.replaceChildren();
  el.empty.hidden = true;
  if (!state.catalog) return;
  const visible = catalogEntities().filter(entityMatches);
  el.listTitle.textContent = state.query ? 'Результаты' : 'Справочник';
  el.listCount.textContent = visible.length + ' ' + plural(visible.length, FIELD_FORMS);
  if (!visible.length) {
    el.empty.hidden = false;
    return;
  }
  for (const category of catalogCategories()) {
    const items = visible.filter((e) => String(e.category) === category);
    if (!items.length) continue;
    el.fields.append(section(category, items));
  }
}

function section(category, items) {
  const open = Boolean(state.query) || state.openSections.has(category);
  const box = make('div', open ? 'acc open' : 'acc');
  box.dataset.category = category;
  const head = make('button', 'acc-head');
  head.type = 'button';
  head.setAttribute('aria-expanded', String(open));
  head.append(make('span', 'chev', '›'), make('span', 'acc-name', category), make('span', 'acc-count', String(items.length)));
  head.addEventListener('click', () => {
    if (state.query) return;
    if (state.openSections.has(category)) state.openSections.delete(category);
    else state.openSections.add(category);
    renderFields();
  });
  const body = make('div', 'acc-body');
  for (const entity of items) body.append(fieldCard(entity));
  box.append(head, body);
  return box;
}

function fieldCard(entity) {
  const label = entity.label == null ? '' : String(entity.label);
  const key = String(entity.key);
  const card = make('div', 'field');
  card.tabIndex = 0;
  card.setAttribute('role', 'button');
  card.setAttribute('aria-label', 'Вставить поле ' + label);

  let iconClass = 'field-icon';
  if (entity.category === 'Служебные') iconClass += ' service';
  else if (entity.computed) iconClass += ' computed';
  const initial = label.trim() ? Array.from(label.trim())[0].toUpperCase() : '?';
  const main = make('div', 'field-main');
  const title = make('div', 'field-title');
  title.append(make('span', 'field-label', label));
  if (entity.computed) title.append(make('span', 'badge computed', 'вычисл.'));
  if (!entity.builtin) title.append(make('span', 'badge custom', 'своё'));
  const keyLine = make('div', 'field-key');
  keyLine.append(make('code', '', placeholder(key)));
  if (!entity.builtin) {
    const remove = make('button', 'link-del', 'Удалить');
    remove.type = 'button';
    remove.title = 'Удалить своё поле';
    remove.addEventListener('click', (event) => {
      event.stopPropagation();
      deleteCustom(entity);
    });
    keyLine.append(remove);
  }
  main.append(title, keyLine);

  const variants = Array.isArray(entity.variants) ? entity.variants : [];
  if (variants.length) {
    const chips = make('div', 'chips');
    for (const variant of variants) {
      const chip = make('button', 'chip', String(variant.label));
      chip.type = 'button';
      chip.title = placeholder(variant.key);
      chip.addEventListener('click', (event) => {
        event.stopPropagation();
        insertKey(String(variant.key));
      });
      chips.append(chip);
    }
    main.append(chips);
  }

  const add = make('button', 'field-add', '+');
  add.type = 'button';
  add.tabIndex = -1;
  add.title = 'Вставить ' + placeholder(key);

  card.append(make('div', iconClass, initial), main, add);
  card.addEventListener('click', () => insertKey(key));
  card.addEventListener('keydown', (event) => {
    if (event.target !== card || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    insertKey(key);
  });
  return card;
}

function onSearch() {
  state.query = el.search.value.trim().toLowerCase();
  el.clearSearch.hidden = el.search.value === '';
  renderFields();
}

function clearSearch() {
  el.search.value = '';
  state.query = '';
  el.clearSearch.hidden = true;
  renderFields();
  el.search.focus();
}

// ---------------------------------------------------------------------------
// Inserting fields and picture placeholders.
// ---------------------------------------------------------------------------

async function insertKey(key) {
  if (!state.wordReady) {
    toast('Откройте панель внутри Word', 'error');
    return;
  }
  if (state.busy) return;
  state.busy = true;
  const text = placeholder(key);
  try {
    if (state.wordApi) await office.wordReplaceSelection(text);
    else if (!(await office.commonReplaceSelection(text))) {
      toast('Word: не удалось вставить поле', 'error');
      return;
    }
    toast('Вставлено: ' + text);
    refreshSelection();
  } catch (error) {
    toast('Word: ' + errorText(error, 'не удалось вставить поле'), 'error');
  } finally {
    state.busy = false;
  }
}

const PHOTO_FORMATS = {
  '8x6': { width: 8, height: 6, caption: '8 × 6 см' },
  '6x8': { width: 6, height: 8, caption: '6 × 8 см' },
  '4x6': { width: 4, height: 6, caption: '4 × 6 см' },
  '3x4': { width: 3, height: 4, caption: '3 × 4 см' },
  a5: { width: 14.8, height: 21, caption: 'A5 · 14,8 × 21' },
};

// The leading decimal number of a size field, a decimal comma allowed.
function parseCm(text) {
  return parseFloat(String(text == null ? '' : text).replace(',', '.'));
}

// One decimal at most, an exact half rounded up, decimal comma.
function formatCm(value) {
  const rounded = Math.round(Number(value + 'e1')) / 10;
  return String(rounded).replace('.', ',');
}

function cmToPoints(value) {
  return (value * 72) / 2.54;
}

// The chosen picture size, or null for a custom size outside 1…50 cm.
function selectedPhotoFormat() {
  const value = el.photoFormat.value;
  if (value !== 'custom') return PHOTO_FORMATS[value] || PHOTO_FORMATS['8x6'];
  const width = parseCm(el.photoWidth.value);
  const height = parseCm(el.photoHeight.value);
  const valid = (n) => Number.isFinite(n) && n >= 1 && n <= 50;
  if (!valid(width) || !valid(height)) return null;
  return { width, height, caption: formatCm(width) + ' × ' + formatCm(height) + ' см' };
}

function nextPhotoKey(ooxml) {
  const re = /\{\{\s*(?:photo|image|фото)[_\s-]?(\d+)\s*\}\}/gi;
  let largest = 0;
  let match;
  while ((match = re.exec(String(ooxml == null ? '' : ooxml))) !== null) {
    largest = Math.max(largest, parseInt(match[1], 10));
  }
  return 'photo' + (largest + 1);
}

// Draws the grey placeholder picture with "ФОТО" and the size caption and
// answers its PNG as Base64 (no data-URL prefix).
function photoPlaceholderBase64(format) {
  const scale = 360 / Math.max(format.width, format.height);
  const width = Math.max(8, Math.round(format.width * scale));
  const height = Math.max(8, Math.round(format.height * scale));
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#F4F5F7';
  ctx.fillRect(0, 0, width, height);
  ctx.strokeStyle = '#C9CED6';
  ctx.lineWidth = 4;
  ctx.strokeRect(2, 2, width - 4, height - 4);

  const font = "'Segoe UI', Arial, sans-serif";
  const clamp = (n, lo, hi) => Math.min(hi, Math.max(lo, n));
  const shorter = Math.min(width, height);
  const titleSize = clamp(Math.round(shorter * 0.16), 10, 34);
  let captionSize = clamp(Math.round(shorter * 0.07), 7, 15);
  ctx.fillStyle = '#8A9099';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.font = 'bold ' + titleSize + 'px ' + font;
  ctx.fillText('ФОТО', width / 2, height / 2 - titleSize * 0.7);
  const caption = format.caption;
  ctx.font = captionSize + 'px ' + font;
  while (caption && captionSize > 7 && ctx.measureText(caption).width > width - 16) {
    captionSize -= 1;
    ctx.font = captionSize + 'px ' + font;
  }
  ctx.fillText(caption, width / 2, height / 2 + titleSize * 0.8);
  const url = canvas.toDataURL('image/png');
  return url.slice(url.indexOf(',') + 1);
}

async function insertPhotoPlaceholder() {
  if (!state.wordReady) {
    toast('Откройте панель внутри Word', 'error');
    return;
  }
  if (state.busy) return;
  if (!state.wordApi) {
    toast('Вставка фото требует Word API 1.1 или новее', 'error');
    return;
  }
  const format = selectedPhotoFormat();
  if (!format) {
    toast('Укажите размеры от 1 до 50 см', 'error');
    return;
  }
  state.busy = true;
  try {
    let image;
    try {
      image = photoPlaceholderBase64(format);
    } catch (error) {
      toast('Не удалось нарисовать заглушку изображения: ' + errorText(error, 'ошибка холста'), 'error');
      return;
    }
    await office.insertPicture(image, nextPhotoKey, cmToPoints(format.width), cmToPoints(format.height));
    toast('Вставлена заглушка ' + format.caption + '.');
    refreshSelection();
  } catch (error) {
    toast('Word: ' + errorText(error, 'не удалось вставить заглушку изображения'), 'error');
  } finally {
    state.busy = false;
  }
}

// ---------------------------------------------------------------------------
// Custom fields: the dialog, adding and deleting through the server.
// ---------------------------------------------------------------------------

const TRANSLIT = new Map(Object.entries({
  а: 'a', б: 'b', в: 'v', г: 'g', д: 'd', е: 'e', ё: 'e', ж: 'zh', з: 'z', и: 'i', й: 'y',
  к: 'k', л: 'l', м: 'm', н: 'n', о: 'o', п: 'p', р: 'r', с: 's', т: 't', у: 'u', ф: 'f',
  х: 'h', ц: 'ts', ч: 'ch', ш: 'sh', щ: 'sch', ъ: '', ы: 'y', ь: '', э: 'e', ю: 'yu', я: 'ya',
}));

function slugify(text) {
  let slug = Array.from(String(text == null ? '' : text).toLowerCase())
    .map((c) => (TRANSLIT.has(c) ? TRANSLIT.get(c) : c))
    .join('');
  slug = slug.replace(/[^a-z0-9_]+/g, '_').replace(/_+/g, '_').replace(/^_+|_+$/g, '');
  if (!slug) return '';
  if (/^[0-9]/.test(slug)) slug = 'field_' + slug;
  return slug.slice(0, 60);
}

function openDialog() {
  if (!state.connected) {
    toast('Сервер недоступен — запустите Blanko', 'error');
    return;
  }
  el.newLabel.value = '';
  el.newKey.value = '';
  el.newCategory.value = '';
  el.dialogError.textContent = '';
  el.dialogError.hidden = true;
  keyTouched = false;
  el.saveField.disabled = false;
  el.saveField.textContent = 'Добавить';
  el.addDialog.showModal();
  setTimeout(() => el.newLabel.focus(), 60);
}

function closeDialog() {
  if (el.addDialog.open) el.addDialog.close();
}

function showDialogError(text) {
  el.dialogError.textContent = text;
  el.dialogError.hidden = false;
}

// Sends a custom-field request and answers the JSON body; an unsuccessful
// status fails with the server's message.
async function customRequest(method, url, body) {
  const init = { method, cache: 'no-store' };
  if (body !== undefined) {
    init.headers = { 'Content-Type': 'application/json' };
    init.body = JSON.stringify(body);
  }
  const response = await fetch(url, init);
  let data = {};
  try {
    data = await response.json();
  } catch (e) {
    data = {};
  }
  if (!data || typeof data !== 'object') data = {};
  if (!response.ok) throw new Error(data.error ? String(data.error) : 'Ошибка ' + response.status);
  return data;
}

async function saveCustom(event) {
  if (event) event.preventDefault();
  const key = el.newKey.value.trim();
  const label = el.newLabel.value.trim();
  const category = el.newCategory.value.trim();
  if (!/^[a-zA-Z_][a-zA-Z0-9_]*$/.test(key)) {
    showDialogError('Ключ: только латиница, цифры и «_», без пробелов. Начинаться должен с буквы или «_».');
    el.newKey.focus();
    return;
  }
  el.saveField.disabled = true;
  el.saveField.textContent = 'Сохраняю…';
  el.dialogError.textContent = '';
  el.dialogError.hidden = true;
  try {
    const data = await customRequest('POST', '/api/custom', { key, label, category });
    applyCatalog(data.catalog);
    const target = category || 'Мои поля';
    if (catalogCategories().includes(target)) state.openSections.add(target);
    renderFields();
    closeDialog();
    toast('Поле «' + (label || key) + '» добавлено');
    setTimeout(() => {
      const box = [...el.fields.querySelectorAll('.acc')].find((node) => node.dataset.category === target);
      if (box) box.scrollIntoView({ block: 'nearest' });
    }, 40);
  } catch (error) {
    showDialogError(errorText(error, 'Ошибка'));
  } finally {
    el.saveField.disabled = false;
    el.saveField.textContent = 'Добавить';
  }
}

async function deleteCustom(entity) {
  const key = String(entity.key);
  const question = 'Поле «' + entity.label + '» (' + key + ') будет удалено из справочника. ' +
    'Уже вставленные в шаблоны плейсхолдеры не изменятся.';
  if (!(await askConfirm(question))) return;
  try {
    const data = await customRequest('DELETE', '/api/custom/' + encodeURIComponent(key));
    applyCatalog(data.catalog);
    renderFields();
    toast('Поле удалено');
  } catch (error) {
    toast(errorText(error, 'Ошибка'), 'error');
  }
}

function askConfirm(message) {
  closeConfirm(false);
  el.confirmText.textContent = message;
  return new Promise((resolve) => {
    pendingConfirm = resolve;
    el.confirmDialog.showModal();
  });
}

function closeConfirm(value) {
  if (el.confirmDialog.open) el.confirmDialog.close();
  const resolve = pendingConfirm;
  pendingConfirm = null;
  if (resolve) resolve(value);
}

// ---------------------------------------------------------------------------
// Personal data: search, the findings list and replacement.
// ---------------------------------------------------------------------------

const PII_ORDER = ['fio', 'passport', 'snils', 'birthdate', 'inn', 'ogrn', 'kpp', 'bik', 'bank_account', 'card', 'phone', 'email', 'address'];
const PII_BREAK = /[\r\n\v\f\u2028\u2029\u0085\u0007\t]/;

function normalizePiiText(text) {
  return String(text == null ? '' : text).replace(/\s+/g, ' ').trim();
}

// The lines of a finding's text with their positions in it.
function splitPiiLines(text) {
  const lines = [];
  const re = /[^\r\n\v\f\u2028\u2029\u0085\u0007\t]+/g;
  let match;
  while ((match = re.exec(text)) !== null) {
    const trimmed = match[0].trim();
    if (!trimmed) continue;
    lines.push({ text: trimmed, pos: match.index + (match[0].length - match[0].trimStart().length) });
  }
  return lines;
}

// How many non-overlapping occurrences of needle start before position.
function occurrencesBefore(text, needle, position) {
  if (!needle) return 0;
  let count = 0;
  let from = 0;
  for (;;) {
    const at = text.indexOf(needle, from);
    if (at < 0 || at >= position) return count;
    count++;
    from = at + needle.length;
  }
}

function updatePiiAvailability() {
  el.piiScan.disabled = !state.wordReady || state.piiBusy;
  el.piiHint.textContent = state.wordReady ? PII_HINT_WORD : PII_HINT_BROWSER;
  if (!state.wordReady) clearPii(true);
}

function setPiiBusy(busy) {
  state.piiBusy = busy;
  el.piiScan.disabled = busy || !state.wordReady;
  el.piiScan.textContent = busy ? 'Ищу…' : 'Найти ПДн';
  updatePiiApply();
}

function clearPii(keepHint) {
  state.piiOriginal = '';
  state.piiEntities = [];
  el.piiResults.replaceChildren();
  el.piiResults.hidden = true;
  el.piiActions.hidden = true;
  if (!keepHint) el.piiHint.textContent = state.wordReady ? PII_HINT_WORD : PII_HINT_BROWSER;
  updatePiiApply();
  el.piiCount.textContent = '';
}

function updatePiiApply() {
  const n = state.piiEntities.filter((e) => e.selected).length;
  el.piiCount.textContent = n ? 'Выбрано: ' + n : 'Ничего не выбрано';
  el.piiApply.textContent = n ? 'Подставить выбранные (' + n + ')' : 'Подставить выбранные';
  el.piiApply.disabled = n === 0 || state.piiBusy;
}

async function waitForPiiDictionary() {
  const started = Date.now();
  while (!(window.BlankoFioNer && typeof window.BlankoFioNer.ready === 'function')) {
    if (Date.now() - started >= 5000) return;
    await sleep(50);
  }
  try {
    await window.BlankoFioNer.ready();
  } catch (e) {
    // Without the dictionaries the detector uses its own name rules.
  }
}

async function scanPii() {
  if (!state.wordReady) {
    toast('Откройте панель внутри Word', 'error');
    return;
  }
  if (state.piiBusy) return;
  const detector = window.BlankoPII;
  if (!detector) {
    toast('Модуль поиска ПДн не загрузился', 'error');
    return;
  }
  setPiiBusy(true);
  try {
    await waitForPiiDictionary();
    const text = await readSelectionText();
    if (!text || !String(text).trim()) {
      clearPii();
      toast('Выделите текст в документе', 'error');
      return;
    }
    const found = detector.detect(text);
    state.piiOriginal = text;
    state.piiEntities = found.map((f) => {
      const baseKey = detector.placeholderFor(f);
      return { ...f, selected: true, baseKey, key: baseKey };
    });
    assignPiiKeys();
    renderPiiResults();
    toast(found.length ? 'Найдено ПДн: ' + found.length : 'Персональные данные не найдены');
  } catch (error) {
    toast('Поиск ПДн: ' + errorText(error, 'не удалось прочитать выделение'), 'error');
  } finally {
    setPiiBusy(false);
  }
}

function assignPiiKeys() {
  const counts = new Map();
  for (const e of state.piiEntities) {
    const base = e.baseKey || 'fio';
    counts.set(base, (counts.get(base) || 0) + 1);
  }
  const seen = new Map();
  for (const e of state.piiEntities) {
    const base = e.baseKey || 'fio';
    if (counts.get(base) === 1) {
      e.key = base;
    } else {
      const n = (seen.get(base) || 0) + 1;
      seen.set(base, n);
      e.key = base + n;
    }
  }
}

function renderPiiResults() {
  const detector = window.BlankoPII;
  el.piiResults.replaceChildren();
  el.piiResults.hidden = false;
  const entities = state.piiEntities;
  if (!entities.length) {
    el.piiResults.append(make('div', 'pii-empty',
      'Персональные данные не найдены. Если текст выделен не полностью, выделите нужный фрагмент и нажмите «Найти ПДн» ещё раз.'));
    el.piiActions.hidden = true;
    updatePiiApply();
    return;
  }
  const types = PII_ORDER.filter((t) => entities.some((e) => e.type === t));
  for (const e of entities) if (!types.includes(e.type)) types.push(e.type);
  for (const type of types) {
    const members = entities.filter((e) => e.type === type);
    const group = make('div', 'pii-group');
    const head = make('label', 'pii-group-head');
    const all = document.createElement('input');
    all.type = 'checkbox';
    all.checked = members.every((e) => e.selected);
    all.addEventListener('change', () => {
      for (const e of members) e.selected = all.checked;
      renderPiiResults();
    });
    head.append(all, make('span', 'pii-type', detector.labelFor(type)), make('b', 'pii-n', String(members.length)));
    group.append(head);
    for (const entity of members) group.append(piiRow(entity, detector));
    el.piiResults.append(group);
  }
  el.piiActions.hidden = false;
  updatePiiApply();
}

function piiRow(entity, detector) {
  const row = make('div', 'pii-row');
  if (entity.context) row.title = entity.context;
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = entity.selected;
  box.addEventListener('change', () => {
    entity.selected = box.checked;
    updatePiiApply();
  });
  const value = make('span', 'pii-value', detector.mask(entity));
  value.title = entity.text;
  let keyControl;
  if (entity.type === 'fio') {
    keyControl = document.createElement('select');
    keyControl.className = 'pii-key-select';
    keyControl.title = 'Поле Blanko для этого ФИО';
    for (const option of detector.fioOptions) {
      const node = make('option', '', option.label);
      node.value = option.key;
      node.selected = option.key === entity.baseKey;
      keyControl.append(node);
    }
    keyControl.addEventListener('change', () => {
      entity.baseKey = keyControl.value;
      assignPiiKeys();
      renderPiiResults();
    });
  } else {
    keyControl = make('code', 'pii-key', placeholder(entity.key));
  }
  const top = make('div', 'pii-row-top');
  top.append(box, value, keyControl);
  const meta = placeholder(entity.key) + ' · ' + detector.confidenceLabel(entity.confidence) +
    (entity.context ? ' · ' + entity.context : '');
  row.append(top, make('div', 'pii-meta', meta));
  return row;
}

async function applyPii() {
  const chosen = state.piiEntities.filter((e) => e.selected);
  if (!chosen.length) {
    toast('Выберите хотя бы одну находку', 'error');
    return;
  }
  if (state.piiBusy) return;
  setPiiBusy(true);
  try {
    await replacePiiEntities(state.piiOriginal, chosen);
    clearPii();
    toast('Подставлено полей: ' + chosen.length);
    refreshSelection();
  } catch (error) {
    if (error && error.message === 'selection_changed') {
      clearPii();
      toast('Выделение изменилось — выделите текст и повторите поиск', 'error');
    } else {
      toast('Не удалось подставить поля: ' + errorText(error, 'ошибка Word'), 'error');
    }
  } finally {
    setPiiBusy(false);
  }
}

function replacePiiEntities(original, chosen) {
  if (!state.wordApi) return Promise.reject(new Error('Для замены ПДн нужен Word API 1.1 или новее'));
  return office.replaceFindings(original, chosen);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();
