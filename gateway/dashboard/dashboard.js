// The dashboard's script: reads the JSON API with the token the user gave and draws the page.
// Everything from the gateway goes into the DOM as text nodes or attributes, never as markup:
// message texts, numbers and operator names come from outside.
'use strict';

(function () {
  const TOKEN_KEY = 'pagewren-token';
  const REFRESH_MS = 10000;
  const MINUTES = 60;
  const SVG = 'http://www.w3.org/2000/svg';
  const STATES = ['queued', 'sending', 'sent', 'delivered', 'failed', 'expired', 'in_doubt'];
  const TROUBLE = ['failed', 'expired', 'in_doubt'];

  const $ = (id) => document.getElementById(id);
  let timer = null;

  class Unauthorized extends Error {}

  // An element with a class and children; strings become text nodes.
  function el(tag, className, ...children) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    for (const child of children)
      node.append(child instanceof Node ? child : document.createTextNode(String(child)));
    return node;
  }

  function svg(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // "/?token=T" opens the page directly: the token moves into the tab's storage and out of the
  // address bar and the history.
  function takeTokenFromAddress() {
    const url = new URL(window.location.href);
    if (!url.searchParams.has('token')) return;
    const token = url.searchParams.get('token');
    url.searchParams.delete('token');
    window.history.replaceState(null, '', url.pathname + url.search + url.hash);
    if (token) sessionStorage.setItem(TOKEN_KEY, token);
  }

  async function api(path) {
    const response = await fetch(path, {
      headers: { Authorization: 'Bearer ' + sessionStorage.getItem(TOKEN_KEY) },
      cache: 'no-store',
    });
    if (response.status === 401) throw new Unauthorized();
    const body = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(body.error || 'HTTP ' + response.status);
    return body;
  }

  function linkBadge(link) {
    const kind = link === 'connected' ? 'good' : link === 'starting' ? 'warn' : 'bad';
    return el('span', 'badge ' + kind, link || 'unknown');
  }

  // 0-31 as the phone reports it, 99 when it does not know, -1 not read yet.
  function signalText(signal) {
    if (signal === 99) return 'unknown';
    if (typeof signal !== 'number' || signal < 0) return '–';
    return signal + ' (' + (2 * signal - 113) + ' dBm)';
  }

  function showModems(modems) {
    const rows = modems.map((m) =>
      el('tr', '', el('td', '', m.name), el('td', 'mono', m.imei || '–'), el('td', '', linkBadge(m.link)),
         el('td', '', m.operator || '–'), el('td', '', signalText(m.signal)),
         el('td', '', m.registration || '–'), el('td', 'number', m.queue),
         el('td', 'number', m.sent_today), el('td', 'clip', m.last_error || '')));
    if (rows.length === 0) rows.push(el('tr', '', cellSpanning(9, 'No modem is configured.')));
    $('modems').replaceChildren(...rows);
  }

  function cellSpanning(columns, text) {
    const cell = el('td', 'empty', text);
    cell.colSpan = columns;
    return cell;
  }

  function showParts(parts, inbox) {
    $('parts').replaceChildren(...STATES.map((state) => {
      const count = parts[state] || 0;
      const tile = el('li', TROUBLE.includes(state) && count > 0 ? 'bad' : '',
                      el('span', 'count', count), el('span', 'name', state.replace('_', ' ')));
      tile.dataset.state = state;
      return tile;
    }));
    $('inbox').textContent = String(inbox);
  }

  // A round top for the scale: 1, 2 or 5 times a power of ten.
  function niceCeiling(value) {
    if (value <= 1) return 1;
    const power = Math.pow(10, Math.floor(Math.log10(value)));
    for (const step of [1, 2, 5, 10]) if (step * power >= value) return step * power;
    return 10 * power;
  }

  function plot(sent, received) {
    const width = 720, height = 220;
    const left = 40, right = 12, top = 12, bottom = 26;
    const innerWidth = width - left - right, innerHeight = height - top - bottom;
    const count = Math.max(sent.length, received.length, 2);
    const scaleTop = niceCeiling(Math.max(0, ...sent, ...received));
    const x = (i) => left + (innerWidth * i) / (count - 1);
    const y = (v) => top + innerHeight - (innerHeight * v) / scaleTop;

    const chart = svg('svg', {
      viewBox: `0 0 ${width} ${height}`,
      role: 'img',
      'aria-label': 'Messages sent and received per minute over the last hour',
    });
    // Counts are whole: no line halfway up a scale of 1 or 5.
    const levels = scaleTop % 2 === 0 ? [0, scaleTop / 2, scaleTop] : [0, scaleTop];
    for (const value of levels) {
      chart.append(svg('line', { class: 'grid', x1: left, x2: width - right, y1: y(value), y2: y(value) }));
      chart.append(svg('text', { class: 'axis', x: left - 6, y: y(value) + 4, 'text-anchor': 'end' },
                       value));
    }
    const minutesAgo = [[0, `−${count} min`], [(count - 1) / 2, `−${Math.round(count / 2)} min`],
                        [count - 1, 'now']];
    for (const [i, label] of minutesAgo)
      chart.append(svg('text', { class: 'axis', x: x(i), y: height - 8,
                                 'text-anchor': i === 0 ? 'start' : i === count - 1 ? 'end' : 'middle' },
                       label));
    for (const [name, series] of [['received', received], ['sent', sent]]) {
      const points = series.map((v, i) => `${x(i).toFixed(1)},${y(v).toFixed(1)}`).join(' ');
      chart.append(svg('polyline', { class: 'series series-' + name, 'data-series': name, points }));
    }
    $('plot').replaceChildren(chart);
    const sum = (values) => values.reduce((a, b) => a + b, 0);
    $('sent-total').textContent = String(sum(sent));
    $('received-total').textContent = String(sum(received));
  }

  function shortTime(iso) {
    const when = new Date(iso);
    return isNaN(when) ? iso : when.toLocaleString();
  }

  function showFailures(messages) {
    const rows = messages.map((m) =>
      el('tr', '', el('td', 'number', m.id), el('td', '', shortTime(m.updated_at)),
         el('td', 'mono', m.to), el('td', '', el('span', 'badge ' + (m.state === 'in_doubt' ? 'warn' : 'bad'), m.state)),
         el('td', 'clip', m.error || ''), el('td', 'clip', m.text)));
    if (rows.length === 0) rows.push(el('tr', '', cellSpanning(6, 'Nothing failed and nothing is in doubt.')));
    $('failures').replaceChildren(...rows);
  }

  function setStatus(text, isError) {
    $('status').textContent = text;
    $('status').classList.toggle('error', Boolean(isError));
  }

  function askForToken(problem) {
    clearTimeout(timer);
    sessionStorage.removeItem(TOKEN_KEY);
    $('board').hidden = true;
    $('forget').hidden = true;
    $('login').hidden = false;
    $('login-problem').textContent = problem || '';
    setStatus('Not signed in');
    $('token').focus();
  }

  async function refresh() {
    clearTimeout(timer);
    try {
      const [modems, stats, failures] = await Promise.all([
        api('/v1/modems'), api('/v1/stats?minutes=' + MINUTES), api('/v1/failures?limit=20')]);
      showModems(modems.modems);
      showParts(stats.parts, stats.inbox);
      plot(stats.sent, stats.received);
      showFailures(failures.messages);
      $('login').hidden = true;
      $('board').hidden = false;
      $('forget').hidden = false;
      setStatus('Updated ' + new Date().toLocaleTimeString());
    } catch (error) {
      if (error instanceof Unauthorized) return askForToken('The gateway did not accept that token.');
      setStatus('Cannot reach the gateway: ' + error.message, true);
    }
    timer = setTimeout(refresh, REFRESH_MS);
  }

  document.addEventListener('DOMContentLoaded', () => {
    takeTokenFromAddress();
    $('login').addEventListener('submit', (event) => {
      event.preventDefault();
      sessionStorage.setItem(TOKEN_KEY, $('token').value.trim());
      $('token').value = '';
      refresh();
    });
    $('forget').addEventListener('click', () => askForToken());
    if (sessionStorage.getItem(TOKEN_KEY)) refresh();
    else askForToken();
  });
})();
