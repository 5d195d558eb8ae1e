// The product's fixed names, read from the header the shell is built from, so the suite follows
// them.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

function constant(name) {
    const file = path.join(repoRoot, 'src/core/config/product_identity.h');
    const match = fs.readFileSync(file, 'utf8').match(new RegExp(`${name} = "([^"]+)"`));
    if (!match) throw new Error(`${name} not found in ${file}`);
    return match[1];
}

export const localOrigin = `http://${constant('kContentWord')}.localhost`;
export const bridgeHost = `${constant('kBridgeWord')}.localhost`;
export const remoteAddress = constant('kRemoteAppAddress');
export const remoteHost = new URL(remoteAddress).hostname;
