// Screenshots of the whole (virtual) display for a person to look at: build/test-artifacts.
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot } from './identity.mjs';

export const artifactFolder = path.join(repoRoot, 'build/test-artifacts');

export async function saveScreenshot(driver, name) {
    fs.mkdirSync(artifactFolder, { recursive: true });
    const file = path.join(artifactFolder, name);
    await driver.send(`shot ${file}`);
    return file;
}
