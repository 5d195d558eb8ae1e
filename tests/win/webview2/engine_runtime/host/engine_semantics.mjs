// Numbers the library's side speaks in: web error statuses and resource contexts as the
// runtime's enumerations number them, and the runtime's glob filters.

// COREWEBVIEW2_WEB_ERROR_STATUS for the engine's net error names.
const webErrorStatuses = {
  'net::ERR_CERT_COMMON_NAME_INVALID': 1,
  'net::ERR_CERT_DATE_INVALID': 2,
  'net::ERR_BAD_SSL_CLIENT_AUTH_CERT': 3,
  'net::ERR_CERT_REVOKED': 4,
  'net::ERR_CERT_AUTHORITY_INVALID': 5,
  'net::ERR_CERT_INVALID': 5,
  'net::ERR_ADDRESS_UNREACHABLE': 6,
  'net::ERR_TIMED_OUT': 7,
  'net::ERR_CONNECTION_TIMED_OUT': 7,
  'net::ERR_INVALID_RESPONSE': 8,
  'net::ERR_EMPTY_RESPONSE': 8,
  'net::ERR_CONNECTION_ABORTED': 9,
  'net::ERR_CONNECTION_RESET': 10,
  'net::ERR_CONNECTION_CLOSED': 11,
  'net::ERR_INTERNET_DISCONNECTED': 11,
  'net::ERR_CONNECTION_REFUSED': 12,
  'net::ERR_NAME_NOT_RESOLVED': 13,
  'net::ERR_ABORTED': 14,
  'net::ERR_TOO_MANY_REDIRECTS': 15,
  'net::ERR_UNSAFE_REDIRECT': 15,
  'net::ERR_FAILED': 16,
};

export const operationCanceled = 14;

export function webErrorStatus(errorText) {
  return webErrorStatuses[errorText] ?? 0;
}

// COREWEBVIEW2_WEB_RESOURCE_CONTEXT for the engine's resource types.
const resourceContexts = {
  Document: 1, Stylesheet: 2, Image: 3, Media: 4, Font: 5, Script: 6, XHR: 7, Fetch: 8,
  TextTrack: 9, EventSource: 10, WebSocket: 11, Manifest: 12, SignedExchange: 13, Ping: 14,
  CSPViolationReport: 15, Preflight: 7,
};

export function resourceContext(resourceType) {
  return resourceContexts[resourceType] ?? 16;
}

// The runtime's filter syntax: `*` matches any run of characters, everything else itself.
export function filterMatcher(pattern) {
  const escaped = pattern.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`^${escaped.join('.*')}$`, 's');
}

// A response's header block, lines ended by line feeds, as the engine wants it.
export function headerEntries(block) {
  const entries = [];
  for (const line of block.split('\n')) {
    const trimmed = line.replace(/\r$/, '');
    const colon = trimmed.indexOf(':');
    if (colon <= 0) continue;
    entries.push({ name: trimmed.slice(0, colon).trim(), value: trimmed.slice(colon + 1).trim() });
  }
  return entries;
}

// A JPEG's pixel size from its start-of-frame segment (the screencast's metadata gives CSS
// sizes, the library paints pixels).
export function jpegSize(bytes) {
  let offset = 2;
  while (offset + 9 < bytes.length) {
    if (bytes[offset] !== 0xff) return null;
    const marker = bytes[offset + 1];
    const length = bytes.readUInt16BE(offset + 2);
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
      return { height: bytes.readUInt16BE(offset + 5), width: bytes.readUInt16BE(offset + 7) };
    offset += 2 + length;
  }
  return null;
}
